#pragma once

#include "../LedRingType.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Paints a rotary knob: a thin track ring, a round body, a pointer bar and, by ring type, a
// coloured part of the ring that shows the value. The pointer and the value ring take the knob
// colour; a disabled knob draws its track, pointer and ring at half strength.
class KnobDrawer
{
public:
    KnobDrawer (juce::Colour knobColour, LedRingType ringType);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) const;

    juce::Colour getColour() const { return colour; }
    LedRingType getRingType() const { return ringType; }

private:
    juce::Colour colour;
    LedRingType ringType;
};
