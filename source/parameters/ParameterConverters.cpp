/*
 * Implements the converters between real parameter values and the unit's integers.
 * NormalizedConverter scales linearly between two ranges, ChannelModeConverter passes the mode
 * index through, and FrequencyTableConverter maps hertz to a detent through a shared scaleMap and
 * a detent back to hertz by indexing the table. The five subclasses only bind one static table and
 * its scaleMap, held by reference.
 */
#include "ParameterConverters.h"

#include "FrequencyTables.h"
#include "SafeConversions.h"

NormalizedConverter::NormalizedConverter (juce::NormalisableRange<float> rangeToUse, float minimum, float maximum)
    : range (rangeToUse), hardwareMinimum (minimum), hardwareMaximum (maximum)
{
}

int NormalizedConverter::scaleToHardware (float value)
{
    // Example: range -20..20 with hardware 0..40 sends 5 as (25 * 40 / 40) + 0 = 25.
    return px3::truncateToInt ((value - range.start) * (hardwareMaximum - hardwareMinimum) / (range.end - range.start)
                               + hardwareMinimum);
}

float NormalizedConverter::scaleFromHardware (int hardwareValue)
{
    // The inverse of scaleToHardware: hardware 25 on that range gives 25 * 40 / 40 - 20 = 5.
    return ((float) hardwareValue - hardwareMinimum) * (range.end - range.start) / (hardwareMaximum - hardwareMinimum)
           + range.start;
}

int ChannelModeConverter::scaleToHardware (float value)
{
    return px3::truncateToInt (value);
}

float ChannelModeConverter::scaleFromHardware (int hardwareValue)
{
    return (float) hardwareValue;
}

FrequencyTableConverter::FrequencyTableConverter (const std::vector<int>& tableToUse, const std::map<int, int>& scaleMapToUse)
    : table (tableToUse), scaleMap (scaleMapToUse)
{
}

int FrequencyTableConverter::scaleToHardware (float value)
{
    // Only an exact table frequency finds its detent: 1500 Hz on the mid table gives 20; 1501 is
    // absent and gives 0.
    return FrequencyTables::lookUp (scaleMap, px3::truncateToInt (value));
}

float FrequencyTableConverter::scaleFromHardware (int hardwareValue)
{
    if (table.empty())
        return 0.0f;

    // The detent is clamped into the table before indexing: 57 reads the last entry, -3 the first.
    return (float) table[(size_t) juce::jlimit (0, (int) table.size() - 1, hardwareValue)];
}

LowFrequencyConverter::LowFrequencyConverter()
    : FrequencyTableConverter (LowFrequencyParameter::lowFrequencies, LowFrequencyParameter::scaleMap) {}

MidFrequencyConverter::MidFrequencyConverter()
    : FrequencyTableConverter (MidFrequencyParameter::midFrequencies, MidFrequencyParameter::scaleMap) {}

HiFrequencyConverter::HiFrequencyConverter()
    : FrequencyTableConverter (HiFrequencyParameter::hiFrequencies, HiFrequencyParameter::scaleMap) {}

LoCutFrequencyConverter::LoCutFrequencyConverter()
    : FrequencyTableConverter (LoCutFrequencyParameter::loCutFrequencies, LoCutFrequencyParameter::scaleMap) {}

HiCutFrequencyConverter::HiCutFrequencyConverter()
    : FrequencyTableConverter (HiCutFrequencyParameter::hiCutFrequencies, HiCutFrequencyParameter::scaleMap) {}
