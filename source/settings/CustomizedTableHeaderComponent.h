#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A table header that only shows its column titles: columns cannot be resized, moved or sorted,
// and the column menu never opens.
class CustomizedTableHeaderComponent : public juce::TableHeaderComponent
{
public:
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void columnClicked (int, const juce::ModifierKeys&) override {}
};
