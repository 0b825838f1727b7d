#pragma once

// JUCE needs its message manager even when nothing is shown (parameter state trees run timers).
// Fuzzers create it once, before the first input.
void initialiseJuceForFuzzing();
