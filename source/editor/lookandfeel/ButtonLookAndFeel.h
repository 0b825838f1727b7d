#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// For buttons that are nothing but their images: no background at all.
class ButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
