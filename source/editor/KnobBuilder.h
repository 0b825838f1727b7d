#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Configures the rotary knobs of the panels and the captions above them.
struct KnobBuilder
{
    // A vertical-drag rotary knob with an editable 50-pixel value box below it showing whole
    // numbers and the suffix. The range holds until the knob is attached to its parameter.
    static void createKnob (juce::Slider& slider, double minimum, double maximum, juce::String suffix,
                            juce::LookAndFeel* lookAndFeel, juce::Component* parent);

    // A centred caption that sits directly above the slider and follows it.
    static void createLabel (juce::Label& label, juce::Slider& slider, juce::String text, juce::Colour colour,
                             juce::Component* parent);
};
