#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's tab bar: every tab 150 wide, and the titles of the tabs behind the front one
// dimmed to a fixed half strength.
class TabLookAndFeel : public juce::LookAndFeel_V4
{
public:
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    static constexpr int tabWidth = 150;
};
