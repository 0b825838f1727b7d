/*
 * Draws every text button's background through the shared helper, with the frame following the
 * toggle state; the colour argument goes unused.
 */
#include "TextButtonLookAndFeel.h"

#include "ButtonBackground.h"

void TextButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    px3::buttonBackground::draw (g, button, highlighted, down, px3::buttonBackground::Outline::followsToggleState);
}
