#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rounded grey surface shared by text buttons and the connect button. Edges where a button
// is connected to its neighbour get square corners, so that a row of buttons reads as one piece.
namespace px3::buttonBackground
{
enum class Outline
{
    followsToggleState, // white and 2 units wide while switched on, else black and 1 unit wide
    alwaysThin          // black and 1 unit wide whatever the toggle state
};

void draw (juce::Graphics&, juce::Button&, bool highlighted, bool down, Outline);

// Surface colour for the given mouse and enablement state.
juce::Colour fillColour (bool highlighted, bool down, bool enabled);
} // namespace px3::buttonBackground
