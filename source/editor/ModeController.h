#pragma once

#include "lookandfeel/TextButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Holds the window's three channel-mode buttons and sets the "mode" parameter for them. The
// window places the buttons itself, in its header.
class ModeController : public juce::Component
{
public:
    explicit ModeController (juce::AudioProcessorValueTreeState& state);
    ~ModeController() override;

    // Sets "mode" to the choice index (0 Dual Mono, 1 Stereo, 2 Mid Side) on the message thread.
    void setValue (float mode);

    // The button of a mode (0, 1 or 2), or nullptr.
    juce::DrawableButton* getButtonForMode (int mode);

    // The mode of one of the three buttons, or -1.
    int getModeOfButton (const juce::Button* button) const;

    juce::DrawableButton dualMonoButton { "dual_mono_button", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton stereoButton { "stereo_button", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton midSideButton { "mid_side_button", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    TextButtonLookAndFeel textButtonLookAndFeel;

private:
    juce::AudioProcessorValueTreeState& state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeController)
};
