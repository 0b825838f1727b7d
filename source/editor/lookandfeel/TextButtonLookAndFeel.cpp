#include "TextButtonLookAndFeel.h"

#include "ButtonBackground.h"

void TextButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    ButtonBackground::draw (g, button, highlighted, down, ButtonBackground::Outline::followsToggleState);
}
