#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The connect button: the text button surface, but its frame stays thin and black when it is
// switched on, since its images already show the connection state.
class ConnectButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
