#include "HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& windowToWatch) : window (windowToWatch)
{
    window.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    window.removeMouseListener (this);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (tooltips == nullptr)
        tooltips = std::make_unique<juce::TooltipWindow> (&window);
}

void HoverTooltips::mouseExit (const juce::MouseEvent& e)
{
    // Moving from one control to the next also leaves a component; only leaving the window counts.
    // The event carries where the pointer went (the mouse source still reports where it was).
    const auto pointer = window.getLocalPoint (nullptr, e.getScreenPosition());
    if (! window.getLocalBounds().contains (pointer))
        tooltips.reset();
}
