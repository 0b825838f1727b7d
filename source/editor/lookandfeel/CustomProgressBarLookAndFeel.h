#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat rounded progress bar; an undetermined bar (negative progress) shows only its track.
class CustomProgressBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;
};
