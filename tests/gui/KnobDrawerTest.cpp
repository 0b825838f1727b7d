// The knob painter, checked at pixel level where a picture shows what the code could hide: which
// part of the ring is coloured, and what a disabled knob dims.
#include "MessageThread.h"
#include "Rendering.h"
#include "editor/lookandfeel/KnobDrawer.h"
#include "editor/lookandfeel/Palette.h"

#include <gtest/gtest.h>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float startAngle = 1.2f * pi; // the slider's default arc
constexpr float endAngle = 2.8f * pi;
const juce::Colour knobColour { 0xFFF3818F };

// A rotary area of 100 by 80: radius 34 about (50.5, 40.5) for the ring box, track and ring
// between radii 32.8 and 34.5, body radius 28.9.
struct KnobPicture
{
    juce::Image image;

    KnobPicture (LedRingType ring, float sliderPos, bool enabled = true)
    {
        juce::Slider slider;
        slider.setEnabled (enabled);
        const KnobDrawer drawer (knobColour, ring);
        image = rendering::paint (100, 80, [&] (juce::Graphics& g) {
            drawer.drawRotarySlider (g, 0, 0, 100, 80, sliderPos, startAngle, endAngle, slider);
        });
    }

    // Clockwise from twelve o'clock, as the slider measures its angles.
    // The most strongly covered pixel of the ring at that angle.
    juce::Colour at (float angle) const
    {
        juce::Colour best;

        for (auto radius = 32.0f; radius <= 35.0f; radius += 0.25f)
        {
            const auto x = 50.5f + radius * std::sin (angle);
            const auto y = 40.5f - radius * std::cos (angle);
            const auto pixel = image.getPixelAt ((int) std::floor (x), (int) std::floor (y));

            if (pixel.getAlpha() > best.getAlpha())
                best = pixel;
        }

        return best;
    }

    bool ringAt (float angle) const { return rendering::near (at (angle), knobColour, 40); }
    bool trackAt (float angle) const { return rendering::near (at (angle), px3::palette::surface, 12); }
};
} // namespace

TEST (KnobDrawer, CentredRingRunsFromTwelveOClockToThePointerOnEitherSide)
{
    px3test::runOnMessageThread ([] {
        const KnobPicture below (LedRingType::fromCentre, 0.25f); // pointer at 1.6 pi
        EXPECT_TRUE (below.ringAt (1.8f * pi));  // anticlockwise of twelve: coloured
        EXPECT_TRUE (below.ringAt (1.65f * pi));
        EXPECT_TRUE (below.trackAt (2.2f * pi)); // clockwise of twelve: bare track
        EXPECT_TRUE (below.trackAt (1.4f * pi)); // beyond the pointer: bare track

        const KnobPicture above (LedRingType::fromCentre, 0.75f); // pointer at 2.4 pi
        EXPECT_TRUE (above.ringAt (2.2f * pi));
        EXPECT_TRUE (above.trackAt (1.8f * pi));
        EXPECT_TRUE (above.trackAt (2.6f * pi));

        const KnobPicture middle (LedRingType::fromCentre, 0.5f);
        EXPECT_TRUE (middle.trackAt (1.95f * pi));
        EXPECT_TRUE (middle.trackAt (2.05f * pi));
    });
}

TEST (KnobDrawer, RingTypesStartWhereTheirNameSays)
{
    struct Case
    {
        LedRingType ring;
        float sliderPos;
        float colouredAngle;
        float bareAngle;
    };

    const Case cases[] = {
        { LedRingType::fromStart, 0.5f, 1.4f * pi, 2.4f * pi },
        { LedRingType::fromEnd, 0.5f, 2.6f * pi, 1.6f * pi },
        { LedRingType::fromStart, 0.0f, 2.0f * pi, 1.3f * pi }, // at minimum: nothing coloured
        { LedRingType::fromEnd, 1.0f, 2.0f * pi, 2.7f * pi },   // at maximum: nothing coloured
    };

    px3test::runOnMessageThread ([&] {
        for (const auto& c : cases)
        {
            const KnobPicture picture (c.ring, c.sliderPos);
            if (c.sliderPos == 0.5f)
            {
                EXPECT_TRUE (picture.ringAt (c.colouredAngle)) << (int) c.ring;
            }
            EXPECT_TRUE (picture.trackAt (c.bareAngle)) << (int) c.ring << " " << c.sliderPos;
        }

        const KnobPicture plain (LedRingType::none, 0.9f);
        for (auto angle : { 1.3f * pi, 2.0f * pi, 2.5f * pi })
            EXPECT_TRUE (plain.trackAt (angle));
    });
}

TEST (KnobDrawer, DisabledKnobDimsTrackPointerAndRingButNotTheBody)
{
    px3test::runOnMessageThread ([] {
        const KnobPicture disabled (LedRingType::fromStart, 0.5f, false); // pointer at twelve o'clock
        const auto track = disabled.at (2.6f * pi);
        EXPECT_TRUE (rendering::near (track, px3::palette::surface.withAlpha ((juce::uint8) 0x80), 4)) << track.toString();

        const auto body = disabled.image.getPixelAt (50, 55); // below the centre: body only
        EXPECT_TRUE (rendering::near (body, px3::palette::surface, 2)) << body.toString();

        const auto halfKnob = knobColour.withAlpha ((juce::uint8) 0x80);

        const auto ring = disabled.at (1.6f * pi); // over the dimmed track
        const auto expectedRing = px3::palette::surface.withAlpha ((juce::uint8) 0x80).overlaidWith (halfKnob);
        EXPECT_TRUE (rendering::near (ring, expectedRing, 8)) << ring.toString();

        const auto pointer = disabled.image.getPixelAt (50, 21); // radius 19.5 straight up, over the body
        EXPECT_TRUE (rendering::near (pointer, px3::palette::surface.overlaidWith (halfKnob), 8)) << pointer.toString();

        const KnobPicture enabled (LedRingType::fromStart, 0.5f);
        EXPECT_TRUE (rendering::near (enabled.at (2.6f * pi), px3::palette::surface, 4));
        EXPECT_TRUE (rendering::near (enabled.image.getPixelAt (50, 21), knobColour, 40));
    });
}
