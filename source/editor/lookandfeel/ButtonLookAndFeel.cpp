/*
 * Draws no button background, so only images show.
 */
#include "ButtonLookAndFeel.h"

void ButtonLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}
