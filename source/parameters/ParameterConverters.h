#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

// Turns a parameter's real value (decibels, hertz, on/off, a mode index) into the small integer
// the unit uses for that control, and back. Converters hold no mutable state, so once installed
// they may be used from any thread.
class ParameterConverter
{
public:
    virtual ~ParameterConverter() = default;
    virtual int scaleToHardware (float value) = 0;
    virtual float scaleFromHardware (int hardwareValue) = 0;
};

// Linear map of a parameter range onto the unit's value range (gains and switches: 0 to 40).
class NormalizedConverter : public ParameterConverter
{
public:
    NormalizedConverter (juce::NormalisableRange<float> rangeToUse, float minimum, float maximum);

    int scaleToHardware (float value) override;
    float scaleFromHardware (int hardwareValue) override;

    juce::NormalisableRange<float> range;
    float hardwareMinimum;
    float hardwareMaximum;
};

// The channel mode travels as its choice index, which is the unit's mode value (px3::unit::ChannelMode).
class ChannelModeConverter : public ParameterConverter
{
public:
    int scaleToHardware (float value) override;
    float scaleFromHardware (int hardwareValue) override;
};

// A frequency travels as its detent (table position). A frequency that is not a table entry
// goes out as detent 0. Hardware values outside the table are clamped to its ends, so a
// malformed report can never read past it.
class FrequencyTableConverter : public ParameterConverter
{
public:
    FrequencyTableConverter (const std::vector<int>& table, const std::map<int, int>& scaleMap);

    int scaleToHardware (float value) override;
    float scaleFromHardware (int hardwareValue) override;

private:
    const std::vector<int>& table;
    const std::map<int, int>& scaleMap;
};

class LowFrequencyConverter : public FrequencyTableConverter   { public: LowFrequencyConverter(); };
class MidFrequencyConverter : public FrequencyTableConverter   { public: MidFrequencyConverter(); };
class HiFrequencyConverter : public FrequencyTableConverter    { public: HiFrequencyConverter(); };
class LoCutFrequencyConverter : public FrequencyTableConverter { public: LoCutFrequencyConverter(); };
class HiCutFrequencyConverter : public FrequencyTableConverter { public: HiCutFrequencyConverter(); };
