/*
 * Checks the five frequency parameters' detent tables and conversions, plus the shared text
 * formatting, snapping and text parsing. Each table has 41 entries, with detent i sitting at
 * normalised i / 40. Conversions in both directions snap to a table entry, and hostile input is
 * clamped. allTables gathers every table with its two conversion functions so that the table-wide
 * tests run one loop over all five.
 */
#include "parameters/AudioParameter.h"
#include "parameters/FrequencyTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
// The table is a reference to the parameter class's static vector, so building the list copies no
// table.
struct TableCase
{
    const char* name;
    const std::vector<int>& table;
    // Every call in these tests passes 0 for the first two arguments; only the third carries the
    // value.
    float (*from0To1) (float, float, float);
    float (*to0To1) (float, float, float);
};

std::vector<TableCase> allTables()
{
    return {
        { "lo", LowFrequencyParameter::lowFrequencies, LowFrequencyParameter::convertFrom0To1, LowFrequencyParameter::convertTo0To1 },
        { "mid", MidFrequencyParameter::midFrequencies, MidFrequencyParameter::convertFrom0To1, MidFrequencyParameter::convertTo0To1 },
        { "hi", HiFrequencyParameter::hiFrequencies, HiFrequencyParameter::convertFrom0To1, HiFrequencyParameter::convertTo0To1 },
        { "lo_cut", LoCutFrequencyParameter::loCutFrequencies, LoCutFrequencyParameter::convertFrom0To1, LoCutFrequencyParameter::convertTo0To1 },
        { "hi_cut", HiCutFrequencyParameter::hiCutFrequencies, HiCutFrequencyParameter::convertFrom0To1, HiCutFrequencyParameter::convertTo0To1 },
    };
}
} // namespace

// With 41 entries the step is 1 / 40 = 0.025, so detent 20 sits at 0.5. is_sorted plus an empty
// adjacent_find together mean strictly ascending.
TEST (FrequencyTables, EveryTableHas41AscendingDetentsOnAnEvenNormalisedGrid)
{
    for (const auto& t : allTables())
    {
        SCOPED_TRACE (t.name);
        ASSERT_EQ (t.table.size(), 41u);
        EXPECT_TRUE (std::is_sorted (t.table.begin(), t.table.end()));
        EXPECT_EQ (std::adjacent_find (t.table.begin(), t.table.end()), t.table.end());

        for (int i = 0; i <= 40; ++i)
        {
            const auto frequency = (float) t.table[(size_t) i];
            // FLOAT_EQ allows for rounding in i / 40. The reverse direction uses exact EQ because
            // the result must be the table entry itself.
            EXPECT_FLOAT_EQ (t.to0To1 (0, 0, frequency), (float) i / 40.0f) << "detent " << i;
            EXPECT_EQ (t.from0To1 (0, 0, (float) i / 40.0f), frequency) << "detent " << i;
            EXPECT_EQ (t.from0To1 (0, 0, t.to0To1 (0, 0, frequency)), frequency) << "round trip " << i;
        }
    }
}

// Lo table: 0.0125 lies exactly halfway between detent 0 (20 Hz) and detent 1 (22 Hz, at 0.025)
// and goes up to 22. 0.0124 stays at 20. 0.5 is detent 20 at 100 Hz, and 1.0 is the top at 420 Hz.
TEST (FrequencyTables, NormalisedValuesGoToTheNearestDetentHalvesUp)
{
    const struct { float normalised; float hertz; } cases[] {
        { 0.0f, 20.0f }, { 0.5f, 100.0f }, { 1.0f, 420.0f }, { 0.0125f, 22.0f }, { 0.0124f, 20.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LowFrequencyParameter::convertFrom0To1 (0, 0, c.normalised), c.hertz) << c.normalised;
}

// 21 and 21.9 both lie between 20 and 22, so both go to detent 1 (0.025). 419 goes to 420 (1.0).
// Values outside the table clamp: 10 gives 0 and 500 gives 1.
TEST (FrequencyTables, FrequenciesBetweenDetentsGoToTheNextHigherOne)
{
    const struct { float hertz; float normalised; } cases[] {
        { 21.0f, 0.025f }, { 500.0f, 1.0f }, { 10.0f, 0.0f }, { 21.9f, 0.025f }, { 419.0f, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (LowFrequencyParameter::convertTo0To1 (0, 0, c.hertz), c.normalised) << c.hertz;
}

// Index 33 of 0..40 in the hi-cut table holds 26500. The text is produced by the hi-shelf
// formatter.
TEST (FrequencyTables, TheFifthHighCutDetentFromTheTopIs26Point5Kilohertz)
{
    EXPECT_EQ (HiCutFrequencyParameter::hiCutFrequencies[33], 26500);
    EXPECT_EQ (HiFrequencyParameter::getStringFromValue (26500.0f, 0), "26.5");
}

// Arguments are start, end, value. 20.5 rounds up to 21, 430 clamps to 420 and 5 clamps to 20.
TEST (FrequencyTables, SnappingRoundsToWholeHertzWithinTheRange)
{
    const struct { float value; float snapped; } cases[] {
        { 20.4f, 20.0f }, { 20.5f, 21.0f }, { 430.0f, 420.0f }, { 5.0f, 20.0f }, { 100.0f, 100.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FrequencyTables::snapToLegalValue (20.0f, 420.0f, c.value), c.snapped) << c.value;

    // A range whose start equals its end returns the start for any value.
    EXPECT_EQ (FrequencyTables::snapToLegalValue (50.0f, 50.0f, 70.0f), 50.0f) << "empty range snaps to its start";
}

TEST (FrequencyTables, TextsShowWholeHertzOrKilohertzWithOneDecimal)
{
    // The base formatter prints whole hertz, while HiFrequencyParameter divides by 1000 and prints
    // one decimal, e.g. 12000 gives "12.0".
    EXPECT_EQ (AudioParameter::getStringFromValue (1500.0f, 0), "1500");
    EXPECT_EQ (HiFrequencyParameter::getStringFromValue (12000.0f, 0), "12.0");
    EXPECT_EQ (HiFrequencyParameter::getStringFromValue (5225.0f, 0), "5.2");
    EXPECT_EQ (HiFrequencyParameter::getStringFromValue (8250.0f, 0), "8.3");
    EXPECT_EQ (HiFrequencyParameter::getStringFromValue (9250.0f, 0), "9.3");
    EXPECT_EQ (HiFrequencyParameter::getStringFromValue (40000.0f, 0), "40.0");
}

// NaN, both infinities and far out-of-range values are fed to both directions. from0To1 must still
// return an exact table entry, and to0To1, reading the value as hertz, must stay within 0..1.
TEST (FrequencyTables, ValuesNoHostShouldSendStillLandOnADetent)
{
    const float hostile[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -1.0f, 2.0f, 1.0e30f, -1.0e30f };

    for (const auto& t : allTables())
        for (auto value : hostile)
        {
            const auto frequency = t.from0To1 (0, 0, value);
            EXPECT_TRUE (std::find (t.table.begin(), t.table.end(), (int) frequency) != t.table.end()) << t.name << " " << value;

            const auto normalised = t.to0To1 (0, 0, value);
            EXPECT_GE (normalised, 0.0f) << t.name << " " << value;
            EXPECT_LE (normalised, 1.0f) << t.name << " " << value;
        }
}

// A leading number is read after skipping spaces, and trailing text such as " dB" is ignored.
// Non-numeric or empty text gives 0, an exponent too large for a float gives infinity, and one too
// small gives 0.
TEST (ParameterTexts, TypedNumbersReadAsJuceReadsThemEvenWithExponentsItCannotHold)
{
    const struct { const char* text; float value; } cases[] {
        { "12.5", 12.5f }, { "  -3 dB", -3.0f }, { "1e2", 100.0f }, { "garbage", 0.0f }, { "", 0.0f },
        { "4E4444444444", std::numeric_limits<float>::infinity() }, { "4e-4444444444", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AudioParameter::getValueFromText (c.text), c.value) << c.text;
}
