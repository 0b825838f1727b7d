#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Holds the window's three channel-mode buttons and sets the "mode" parameter for them.
class ModeController : public juce::Component
{
public:
    explicit ModeController (juce::AudioProcessorValueTreeState& state);

    // Sets "mode" to the choice index (0 Dual Mono, 1 Stereo, 2 Mid Side) on the message thread.
    void setValue (float mode);

private:
    juce::AudioProcessorValueTreeState& state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeController)
};
