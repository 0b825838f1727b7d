#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Text buttons and image buttons on a visible surface: a rounded grey body whose frame turns
// white while the button is switched on. The button's own background colour is ignored.
class TextButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
