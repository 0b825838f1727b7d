#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tooltips for a window, shown only while the pointer is over it. A juce::TooltipWindow polls the
// pointer about eight times a second for as long as it exists; an idle window the user is not
// pointing at has no reason to pay for that, so the tooltip window exists only while the pointer
// is inside.
class HoverTooltips : private juce::MouseListener
{
public:
    explicit HoverTooltips (juce::Component& window);
    ~HoverTooltips() override;

    bool isActive() const { return tooltips != nullptr; }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Component& window;
    std::unique_ptr<juce::TooltipWindow> tooltips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverTooltips)
};
