#include "DividerLine.h"

void DividerLine::paint (juce::Graphics& g)
{
    // One whole pixel row, so the rule stays crisp instead of smearing over two rows.
    g.setColour (juce::Colours::grey);
    g.drawHorizontalLine (getHeight() / 2, 0.0f, (float) getWidth());
}
