#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// The unit's five frequency controls each have 41 detents whose frequencies are not evenly
// spaced. A frequency parameter's real value is the frequency in hertz, and its normalised
// value moves in 41 equal steps: detent i always sits at i / 40, whatever its frequency.

struct FrequencyTables
{
    // Step keys 0, 25, ..., 1000: detent i has key 25 * i, and key / 1000 is its normalised value.
    static const std::vector<int> stepsFrom0To1;

    static std::map<int, int> createScaleMap (const std::vector<int>& table);
    static std::map<int, int> createMapTo01 (const std::vector<int>& table);
    static std::map<int, int> createMapTo (const std::vector<int>& table);

    static float snapToLegalValue (float start, float end, float value);
    static float convertTo0To1 (float value, const std::vector<int>& table, const std::map<int, int>& mapTo);
    static float convertFrom0To1 (float normalised, const std::map<int, int>& mapTo01);

    // The maps are read from several threads at once, so a lookup never inserts: a missing key gives 0.
    static int lookUp (const std::map<int, int>& map, int key);
};

// The range functions of one table; start and end are ignored, each table knows its own.
template <typename Frequencies>
struct SteppedFrequencyFunctions
{
    static float convertFrom0To1 (float /*start*/, float /*end*/, float normalised)
    {
        return FrequencyTables::convertFrom0To1 (normalised, Frequencies::mapTo01);
    }

    static float convertTo0To1 (float /*start*/, float /*end*/, float value)
    {
        return FrequencyTables::convertTo0To1 (value, Frequencies::table(), Frequencies::mapTo);
    }
};

struct LowFrequencyParameter : SteppedFrequencyFunctions<LowFrequencyParameter>
{
    static const std::vector<int> lowFrequencies;
    static const std::map<int, int> scaleMap, mapTo01, mapTo;
    static const std::vector<int>& table() { return lowFrequencies; }
};

struct MidFrequencyParameter : SteppedFrequencyFunctions<MidFrequencyParameter>
{
    static const std::vector<int> midFrequencies;
    static const std::map<int, int> scaleMap, mapTo01, mapTo;
    static const std::vector<int>& table() { return midFrequencies; }
};

struct HiFrequencyParameter : SteppedFrequencyFunctions<HiFrequencyParameter>
{
    static const std::vector<int> hiFrequencies;
    static const std::map<int, int> scaleMap, mapTo01, mapTo;
    static const std::vector<int>& table() { return hiFrequencies; }

    // Kilohertz with one decimal ("12.0", "26.5"); shared by the high band and the high cut.
    static juce::String getStringFromValue (float value, int maximumLength);
};

struct LoCutFrequencyParameter : SteppedFrequencyFunctions<LoCutFrequencyParameter>
{
    static const std::vector<int> loCutFrequencies;
    static const std::map<int, int> scaleMap, mapTo01, mapTo;
    static const std::vector<int>& table() { return loCutFrequencies; }
};

struct HiCutFrequencyParameter : SteppedFrequencyFunctions<HiCutFrequencyParameter>
{
    static const std::vector<int> hiCutFrequencies;
    static const std::map<int, int> scaleMap, mapTo01, mapTo;
    static const std::vector<int>& table() { return hiCutFrequencies; }
};
