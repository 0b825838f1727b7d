/*
 * Builds three lookup maps for each frequency control from its 41-entry table and converts between
 * hertz, detent and normalised value. scaleMap takes hertz to detent index, mapTo01 takes a step
 * key to hertz, and mapTo takes hertz to a step key. convertFrom0To1 rounds a normalised value to
 * the nearest fortieth and looks up its hertz. convertTo0To1 moves hertz up to the next table
 * entry and returns its step key / 1000. Statics here initialise in definition order, so the step
 * grid and each table exist before the maps built from them.
 */
#include "FrequencyTables.h"

#include "SafeConversions.h"

#include <algorithm>
#include <cmath>

// Definition order matters: the step grid first, then each table before its maps.
const std::vector<int> FrequencyTables::stepsFrom0To1 = []
{
    std::vector<int> keys;
    // 41 keys, 0 to 1000 in steps of 25, one per detent.
    for (int i = 0; i <= 40; ++i)
        keys.push_back (25 * i);
    return keys;
}();

std::map<int, int> FrequencyTables::createScaleMap (const std::vector<int>& table)
{
    std::map<int, int> map;
    for (size_t i = 0; i < table.size(); ++i)
        map.emplace (table[i], (int) i); // emplace keeps the first pairing of a repeated key

    return map;
}

std::map<int, int> FrequencyTables::createMapTo01 (const std::vector<int>& table)
{
    std::map<int, int> map;
    // Pairs the i-th step key with the i-th table entry, stopping at the shorter of the two; table
    // entries past 41 get no key.
    for (size_t i = 0; i < stepsFrom0To1.size() && i < table.size(); ++i)
        map.emplace (stepsFrom0To1[i], table[i]);

    return map;
}

std::map<int, int> FrequencyTables::createMapTo (const std::vector<int>& table)
{
    std::map<int, int> map;
    // The reverse pairing; for a repeated frequency, emplace keeps its first step.
    for (size_t i = 0; i < table.size() && i < stepsFrom0To1.size(); ++i)
        map.emplace (table[i], stepsFrom0To1[i]);

    return map;
}

int FrequencyTables::lookUp (const std::map<int, int>& map, int key)
{
    const auto found = map.find (key);
    // find, not operator[], so the shared map is never modified by a lookup.
    return found != map.end() ? found->second : 0;
}

float FrequencyTables::snapToLegalValue (float start, float end, float value)
{
    // An empty or inverted range collapses to start, as does NaN below.
    if (start >= end)
        return start;

    if (std::isnan (value))
        return start;

    // Rounds to whole units counted from start, halves up: with start 0, 2.5 becomes 3; then
    // clamps to start..end.
    const auto snapped = std::floor (value - start + 0.5f) + start;

    if (snapped <= start) return start;
    if (snapped >= end)   return end;
    return snapped;
}

float FrequencyTables::convertFrom0To1 (float normalised, const std::map<int, int>& mapTo01)
{
    // Hosts may hand us anything; the nearest detent of a value outside 0..1 is an end detent.
    normalised = std::isnan (normalised) ? 0.0f : juce::jlimit (0.0f, 1.0f, normalised);

    // Example: 0.51 / 0.025 = 20.4, plus 0.5 floors to step 20, key 500; on the mid table that is
    // entry 20, 1500 Hz.
    const auto step = std::floor (normalised / 0.025f + 0.5f);
    const auto key = (int) (step * 0.025f * 1000.0f);
    return (float) lookUp (mapTo01, key);
}

float FrequencyTables::convertTo0To1 (float value, const std::vector<int>& table, const std::map<int, int>& mapTo)
{
    if (table.empty())
        return 0.0f;

    // lower_bound needs the table ascending; it finds the first entry not below x, so 21 Hz on the
    // low table goes to 22 (detent 1, key 25, 0.025), and anything above the last entry is held at
    // the last.
    const auto x = px3::truncateToInt (value);
    auto entry = std::lower_bound (table.begin(), table.end(), x);
    if (entry == table.end())
        entry = std::prev (table.end());

    return (float) (lookUp (mapTo, *entry) / 1000.0);
}

juce::String HiFrequencyParameter::getStringFromValue (float value, int /*maximumLength*/)
{
    // Round to the nearest tenth with halves up (8250 Hz reads 8.3), which plain printf-style
    // formatting does not do for values such as 8.25 that are exact in binary.
    const auto tenths = std::floor (value / 100.0f + 0.5f);
    return juce::String (tenths / 10.0f, 1);
}

// Defines a class's three maps from its table; each use must come after that table's definition,
// since the maps read it during static initialisation.
#define PX3_DEFINE_MAPS(ClassName, tableName)                                        \
    const std::map<int, int> ClassName::scaleMap = FrequencyTables::createScaleMap (tableName); \
    const std::map<int, int> ClassName::mapTo01 = FrequencyTables::createMapTo01 (tableName);   \
    const std::map<int, int> ClassName::mapTo = FrequencyTables::createMapTo (tableName);

// Each table has 41 ascending entries, entry i being detent i.
const std::vector<int> LowFrequencyParameter::lowFrequencies {
    20, 22, 24, 26, 28, 30, 33, 36, 39, 42, 46, 50, 54, 58, 63, 69, 75, 81, 88, 96, 100,
    108, 116, 124, 134, 144, 154, 166, 178, 192, 206, 222, 238, 256, 275, 296, 318, 342, 368, 395, 420
};
PX3_DEFINE_MAPS (LowFrequencyParameter, lowFrequencies)

const std::vector<int> MidFrequencyParameter::midFrequencies {
    200, 222, 246, 272, 301, 334, 370, 410, 454, 503, 558, 618, 685, 759, 841, 931, 1032, 1143, 1267, 1404, 1500,
    1611, 1730, 1858, 1996, 2143, 2302, 2472, 2655, 2852, 3063, 3290, 3533, 3794, 4075, 4377, 4701, 5049, 5422, 5823, 6200
};
PX3_DEFINE_MAPS (MidFrequencyParameter, midFrequencies)

const std::vector<int> HiFrequencyParameter::hiFrequencies {
    5000, 5225, 5460, 5706, 5963, 6231, 6511, 6804, 7111, 7430, 7765, 8114, 8479, 8861, 9260, 9676, 10112, 10567, 11042, 11539, 12000,
    12456, 12929, 13421, 13931, 14460, 15009, 15580, 16172, 16786, 17424, 18086, 18774, 19487, 20228, 20996, 21794, 22622, 23482, 24374, 25000
};
PX3_DEFINE_MAPS (HiFrequencyParameter, hiFrequencies)

const std::vector<int> LoCutFrequencyParameter::loCutFrequencies {
    18, 20, 25, 30, 35, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100,
    104, 108, 112, 116, 120, 124, 128, 132, 136, 140, 144, 148, 152, 156, 160, 164, 168, 172, 176, 180
};
PX3_DEFINE_MAPS (LoCutFrequencyParameter, loCutFrequencies)

// Detent 33 really is 26.5 kHz on the unit, not 26 kHz.
const std::vector<int> HiCutFrequencyParameter::hiCutFrequencies {
    8000, 8250, 8500, 8750, 9000, 9250, 9500, 9750, 10000, 10500, 11000, 11500, 12000, 12500, 13000, 13500, 14000, 14500, 15000, 15500, 16000,
    16500, 17000, 17500, 18000, 18500, 19000, 19500, 20000, 21000, 22000, 23000, 24000, 26500, 28000, 30000, 32000, 34000, 36000, 38000, 40000
};
PX3_DEFINE_MAPS (HiCutFrequencyParameter, hiCutFrequencies)

#undef PX3_DEFINE_MAPS
