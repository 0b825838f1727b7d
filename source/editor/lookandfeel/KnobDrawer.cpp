/*
 * Draws a rotary knob from the slider's position and angle range: track ring, body, pointer, then
 * the value ring. A small helper picks the angle the value ring grows from for the knob's ring
 * type, and LedRingType::none skips that ring.
 */
#include "KnobDrawer.h"

#include "Palette.h"

#include <optional>

namespace
{
constexpr float radiusScale = 0.85f;
constexpr float ringThickness = 0.95f; // inner circle of the track and value ring, as a proportion
constexpr float bodyScale = 0.85f;

// Returns the end, the start or the midpoint of the rotary range, or nothing for none. Example:
// start 0 and end 4 give a centre of 2.
std::optional<float> ringStartAngle (LedRingType type, float start, float end)
{
    switch (type)
    {
        case LedRingType::fromEnd:    return end;
        case LedRingType::fromStart:  return start;
        case LedRingType::fromCentre: return start + 0.5f * (end - start);
        case LedRingType::none:       break;
    }

    return std::nullopt;
}
} // namespace

KnobDrawer::KnobDrawer (juce::Colour knobColour, LedRingType type)
    : colour (knobColour), ringType (type)
{
}

void KnobDrawer::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                   float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) const
{
    // Uses integer halves of the box, so a 101 by 80 box gives jmin (50, 40) times 0.85, that is
    // 34.
    const auto radius = (float) juce::jmin (width / 2, height / 2) * radiusScale;
    const auto centreX = (float) x + 0.5f * (float) width;
    const auto centreY = (float) y + 0.5f * (float) height;
    // sliderPos runs 0..1 across the range; 0.5 with a start of -2 and an end of 2 gives angle 0,
    // the pointer straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto enabled = slider.isEnabled(); // false as well when a parent is disabled

    const juce::Rectangle<float> ringBox (centreX - radius, centreY - radius, 2.0f * radius + 1.0f, 2.0f * radius + 1.0f);

    juce::Path track;
    track.addPieSegment (ringBox, rotaryStartAngle, rotaryEndAngle, ringThickness);
    g.setColour (enabled ? px3::palette::surface : px3::palette::surface.withAlpha (px3::palette::disabledAlpha));
    g.fillPath (track);

    const auto bodyRadius = bodyScale * radius;
    // The body is always plain surface colour, even when the knob is disabled.
    g.setColour (px3::palette::surface);
    g.fillEllipse (centreX - bodyRadius, centreY - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);

    const auto pointerColour = enabled ? colour : colour.withAlpha (px3::palette::disabledAlpha);

    juce::Path pointer;
    // Before rotation the bar stands above the centre, from 0.35 to 0.75 of the radius; rotating
    // by angle and moving to the centre sets it at the value.
    pointer.addRectangle (-0.035f * radius, -0.75f * radius, 0.07f * radius, 0.4f * radius);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centreX, centreY));
    g.setColour (pointerColour);
    g.fillPath (pointer);

    // The ring reuses the pointer's colour, still set on the context, and runs from the start
    // angle to the value angle in either direction.
    if (const auto from = ringStartAngle (ringType, rotaryStartAngle, rotaryEndAngle))
    {
        juce::Path ring;
        ring.addPieSegment (ringBox, *from, angle, ringThickness);
        g.fillPath (ring);
    }
}
