/*
 * Draws tab buttons. Each tab asks for the fixed tabWidth, whatever its depth. The surface is
 * filled and outlined on every side but the content side. The title is laid out along the tab, and
 * on vertical bars it is turned to read along the bar.
 */
#include "TabLookAndFeel.h"

int TabLookAndFeel::getTabButtonBestWidth (juce::TabBarButton&, int)
{
    return tabWidth;
}

namespace
{
// The toggled tab is filled flat in its background colour, every other tab with a gradient.
void fillTabSurface (juce::TabBarButton& button, juce::Graphics& g, juce::Rectangle<int> activeArea,
                     juce::TabbedButtonBar::Orientation orientation)
{
    const auto background = button.getTabBackgroundColour();

    if (button.getToggleState())
    {
        g.setColour (background);
    }
    else
    {
        // Brighter at the edge away from the content, darker next to it.
        juce::Point<int> away, next;

        // With tabs at the bottom the bright end is the bottom-left corner and the dark end the
        // top-left, so the gradient runs vertically; left and right bars give a horizontal one.
        switch (orientation)
        {
            case juce::TabbedButtonBar::TabsAtBottom: away = activeArea.getBottomLeft(); next = activeArea.getTopLeft(); break;
            case juce::TabbedButtonBar::TabsAtTop:    away = activeArea.getTopLeft();    next = activeArea.getBottomLeft(); break;
            case juce::TabbedButtonBar::TabsAtRight:  away = activeArea.getTopRight();   next = activeArea.getTopLeft(); break;
            case juce::TabbedButtonBar::TabsAtLeft:   away = activeArea.getTopLeft();    next = activeArea.getTopRight(); break;
            default: break;
        }

        g.setGradientFill (juce::ColourGradient (background.brighter (0.2f), away.toFloat(),
                                                 background.darker (0.1f), next.toFloat(), false));
    }

    g.fillRect (activeArea);

    // Outline every edge but the one on the content side.
    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    auto r = activeArea;

    // Each one-pixel strip is cut from r before the next, so corners are not painted twice. With
    // tabs at the top the bottom edge is left open.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom) g.fillRect (r.removeFromTop (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)    g.fillRect (r.removeFromBottom (1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)  g.fillRect (r.removeFromLeft (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)   g.fillRect (r.removeFromRight (1));
}
} // namespace

void TabLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    fillTabSurface (button, g, button.getActiveArea(), orientation);

    const auto front = button.isFrontTab();
    // Back tabs get 0.5 whatever their state. The front tab gets 0.3 when disabled, 1.0 under or
    // pressed by the mouse, and 0.8 otherwise.
    const auto alpha = ! front ? 0.5f
                     : ! button.isEnabled() ? 0.3f
                     : (isMouseOver || isMouseDown) ? 1.0f : 0.8f;

    auto textColour = button.getTabBackgroundColour().contrasting().withMultipliedAlpha (alpha);

    // A colour set on the bar wins over one set on this look-and-feel. Either replaces the dimmed
    // colour whole, alpha included; only with neither set does the contrasting colour stay.
    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        const auto id = front ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId;

        if (bar->isColourSpecified (id))
            textColour = bar->findColour (id);
        else if (isColourSpecified (id))
            textColour = findColour (id);
    }

    const auto area = button.getTextArea().toFloat();
    auto length = area.getWidth();
    auto depth = area.getHeight();

    // On vertical bars the text runs along the height, so the layout gets the swapped extents.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::TextLayout layout;
    createTabTextLayout (button, length, depth, textColour, layout);

    juce::AffineTransform transform;

    // Maps the layout's own box onto the text area. TabsAtLeft turns it a quarter anticlockwise
    // from the area's bottom-left so the text reads upwards; TabsAtRight turns it clockwise from
    // the top-right so it reads downwards.
    switch (orientation)
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            transform = transform.rotated (juce::MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            transform = transform.rotated (juce::MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
            transform = transform.translated (area.getX(), area.getY());
            break;
    }

    g.addTransform (transform);
    layout.draw (g, juce::Rectangle<float> (length, depth));
}
