/*
 * Paints a progress bar as a rounded track in the bar's background colour, overlaid from the left
 * by a rounded fill in its foreground colour, with any text centred in white.
 */
#include "CustomProgressBarLookAndFeel.h"

void CustomProgressBarLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                                    double progress, const juce::String& text)
{
    constexpr float cornerSize = 6.0f;

    g.setColour (bar.findColour (juce::ProgressBar::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    // Negative progress is an undetermined bar, so only the track shows. Example: width 200 and
    // progress 0.25 fill 50 pixels.
    if (progress >= 0.0)
    {
        g.setColour (bar.findColour (juce::ProgressBar::foregroundColourId));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) juce::roundToInt (width * progress), (float) height, cornerSize);
    }

    if (text.isNotEmpty())
    {
        g.setColour (juce::Colours::white);
        g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
    }
}
