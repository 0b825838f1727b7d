#pragma once

// How a knob shows its value on the ring around it.
enum class LedRingType
{
    fromEnd = 0,    // from the end of the rotary arc back to the pointer
    fromStart = 1,  // from the start of the rotary arc to the pointer
    fromCentre = 2, // from the middle of the arc (twelve o'clock) to the pointer
    none = 3        // no value ring
};
