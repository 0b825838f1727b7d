/*
 * Tests for the converters between each parameter's real value and the unit's detents from 0 to
 * 40, read from the static parameter map. Fixed cases pin down the scales, a sweep checks that
 * every detent survives a round trip, and detents out of range check the bounds of the frequency
 * tables.
 */
#include "parameters/ParameterGenerator.h"

#include <gtest/gtest.h>

namespace
{
// A generator is built before the static map is read; the returned reference comes from that map,
// not from the local generator.
ParameterConverter& converterOf (const std::string& id)
{
    const ParameterGenerator buildsTheSharedMap;
    return *ParameterGenerator::parameterMap.at (id).converter;
}
} // namespace

TEST (Converters, RealValuesToTheUnitsValues)
{
    // Band gains step by 0.5 dB (-10 → 0, -9.5 → 1, 0 → 20) and input gain by 1 dB (-20 → 0, 20 →
    // 40). lo_left gives 20 for 100 Hz but 0 for 101 Hz. Switches give 0 or 40, and mode passes
    // through unchanged.
    const struct { const char* id; float value; int hardware; } cases[] {
        { "gain_lo_left", -10.0f, 0 },   { "gain_lo_left", -9.5f, 1 },  { "gain_lo_left", 0.0f, 20 },
        { "gain_lo_left", 10.0f, 40 },   { "gain_output_right", 3.0f, 23 },
        { "gain_input_left", -20.0f, 0 }, { "gain_input_left", 0.0f, 20 }, { "gain_input_left", 20.0f, 40 },
        { "lo_cut_left", 100.0f, 20 },   { "lo_left", 100.0f, 20 },     { "lo_left", 101.0f, 0 },
        { "hi_cut_right", 26500.0f, 33 }, { "mid_right", 6200.0f, 40 },  { "hi_left", 5000.0f, 0 },
        { "in_button_left", 1.0f, 40 },  { "ins_button_right", 0.0f, 0 }, { "mode", 2.0f, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (converterOf (c.id).scaleToHardware (c.value), c.hardware) << c.id << " " << c.value;
}

TEST (Converters, TheUnitsValuesBackToRealValues)
{
    const struct { const char* id; int hardware; float value; } cases[] {
        { "gain_lo_left", 21, 0.5f },   { "gain_input_left", 0, -20.0f }, { "gain_input_left", 20, 0.0f },
        { "gain_input_left", 40, 20.0f }, { "lo_cut_left", 1, 20.0f },     { "hi_cut_left", 33, 26500.0f },
        { "lo_switch_left", 40, 1.0f }, { "lo_switch_left", 0, 0.0f },    { "mode", 1, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (converterOf (c.id).scaleFromHardware (c.hardware), c.value) << c.id << " " << c.hardware;
}

TEST (Converters, EveryDetentOfEveryControlRoundTrips)
{
    for (const auto& [id, descriptor] : ParameterGenerator::parameterMap)
    {
        if (id == "mode")
            continue;

        for (int h = 0; h <= 40; ++h)
        {
            const auto real = descriptor.converter->scaleFromHardware (h);
            // Switch detents between 0 and 40 do not map back to themselves, so only the two ends
            // are checked.
            const auto isSwitch = id.find ("switch") != std::string::npos || id.find ("button") != std::string::npos;
            if (isSwitch && h != 0 && h != 40)
                continue;

            EXPECT_EQ (descriptor.converter->scaleToHardware (real), h) << id << " " << h;
        }
    }
}

TEST (Converters, FrequencyValuesOutsideTheTableNeverReadPastIt)
{
    // Below 0, including the lowest int, the first table entry comes back (20 Hz, 8000 Hz); above
    // 40 the last one comes back (420 Hz, 40000 Hz).
    for (auto h : { -1, 41, 255, 100000, std::numeric_limits<int>::min() })
    {
        EXPECT_EQ (converterOf ("lo_left").scaleFromHardware (h), h < 0 ? 20.0f : 420.0f) << h;
        EXPECT_EQ (converterOf ("hi_cut_right").scaleFromHardware (h), h < 0 ? 8000.0f : 40000.0f) << h;
    }
}
