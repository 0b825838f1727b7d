#pragma once

#include "lookandfeel/ButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The titles above the two channels. There is a pair of titles for each channel mode; the window
// shows the pair of the current mode.
class TitleSection : public juce::Component
{
public:
    TitleSection();

    void resized() override;

    // Shows the two titles of the mode (0 dual mono, 1 stereo, 2 mid side) and hides the others.
    // Any other mode changes nothing.
    void showTitlesOfMode (int mode);

    // Enables or disables the three right-hand titles.
    void setRightTitlesEnabled (bool enabled);

    juce::DrawableButton* findTitle (const juce::String& name);

private:
    ButtonLookAndFeel lookAndFeel;
    juce::DrawableButton leftTitle { "leftTitle", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton rightTitle { "rightTitle", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton chan1MonoTitle { "chan1MonoTitle", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton chan2MonoTitle { "chan2MonoTitle", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton stereoTitle1 { "stereoTitle1", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    juce::DrawableButton stereoTitle2 { "stereoTitle2", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleSection)
};
