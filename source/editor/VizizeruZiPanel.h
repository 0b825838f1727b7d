#pragma once

#include "ChannelPanel.h"
#include "TitleSection.h"

// The EQ page: both channels side by side under their titles. The window places the children.
// In stereo mode the left channel governs both, so the right channel is switched off and unbound.
class VizizeruZiPanel : public juce::Component
{
public:
    explicit VizizeruZiPanel (juce::AudioProcessorValueTreeState& state);

    // Dual mono and mid side: the right channel's controls work again and show its parameters.
    void enableRightChannel();

    // Stereo: the right channel's controls are greyed out and stop following their parameters.
    void disableRightChannel();

    ChannelPanel& getLeftChannel() { return leftChannel; }
    ChannelPanel& getRightChannel() { return rightChannel; }
    TitleSection& getTitleSection() { return titleSection; }

private:
    ChannelPanel leftChannel;
    ChannelPanel rightChannel;
    TitleSection titleSection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VizizeruZiPanel)
};
