#pragma once

#include "KnobDrawer.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Every rotary knob: drawn by its KnobDrawer, with the value text in the knob's colour.
class KnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KnobLookAndFeel (juce::Colour knobColour, LedRingType ringType);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    const KnobDrawer& getDrawer() const { return drawer; }

private:
    const KnobDrawer drawer;
};
