/*
 * Paints the shared button surface. fillColour darkens or lightens the palette surface for the
 * mouse state and fades it when disabled. draw fills and frames the button, rounding only the
 * corners whose two adjoining edges are both free.
 */
#include "ButtonBackground.h"

#include "Palette.h"

namespace px3::buttonBackground
{
namespace
{
constexpr float cornerSize = 6.0f;
}

juce::Colour fillColour (bool highlighted, bool down, bool enabled)
{
    auto colour = px3::palette::surface;

    // Pressing takes precedence over hovering.
    if (down)
        colour = colour.contrasting (0.2f);
    else if (highlighted)
        colour = colour.contrasting (0.05f);

    return enabled ? colour : colour.withAlpha (px3::palette::disabledAlpha);
}

void draw (juce::Graphics& g, juce::Button& button, bool highlighted, bool down, Outline outline)
{
    const auto bounds = button.getLocalBounds().toFloat();
    // The half-pixel inset puts a 1-pixel stroke on pixel centres. jmax keeps a zero-sized button
    // from producing negative sizes.
    const juce::Rectangle<float> area (0.5f, 0.5f,
                                       juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                                       juce::jmax (0.0f, bounds.getHeight() - 1.0f));

    const auto enabled = button.isEnabled(); // false as well when a parent is disabled
    const auto thickFrame = outline == Outline::followsToggleState && button.getToggleState();
    const auto frameWidth = thickFrame ? 2.0f : 1.0f;
    auto frameColour = thickFrame ? juce::Colours::white : juce::Colours::black;

    if (! enabled)
        frameColour = frameColour.withAlpha (px3::palette::disabledAlpha);

    g.setColour (fillColour (highlighted, down, enabled));

    const auto left = button.isConnectedOnLeft();
    const auto right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop();
    const auto bottom = button.isConnectedOnBottom();

    if (! (left || right || top || bottom))
    {
        g.fillRoundedRectangle (area, cornerSize);
        g.setColour (frameColour);
        g.drawRoundedRectangle (area, cornerSize, frameWidth);
        return;
    }

    juce::Path shape;
    shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                               cornerSize, cornerSize,
                               ! (left || top), ! (right || top),
                               ! (left || bottom), ! (right || bottom));
    g.fillPath (shape);
    g.setColour (frameColour);
    g.strokePath (shape, juce::PathStrokeType (frameWidth));
}
} // namespace px3::buttonBackground
