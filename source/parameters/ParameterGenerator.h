#pragma once

#include "AudioParameter.h"

#include "hardware/UnitProtocol.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <string>
#include <vector>

// Owns the vocabulary of the plug-in's parameters: the control names, how each channel's ids and
// display names are formed, the hardware index of every control, and the layout the host sees.
class ParameterGenerator
{
public:
    // Fills the shared parameter map (once per process) and this instance's index map.
    ParameterGenerator();

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void addChannelParameters (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list, const std::string& channel);

    // Posts a change to the message thread, where it is made inside a change gesture of its own.
    // Posted calls run in posting order; a call whose parameter has gone in the meantime does nothing.
    static void setValueAsync (juce::RangedAudioParameter* parameter, float normalisedValue);

    // Gives every right-channel parameter its left partner's current value, one posted change each.
    static void copyLeftChannelToRight (juce::AudioProcessorValueTreeState& state);
    // The same at once, each change inside a gesture of its own. Message thread.
    static void copyLeftChannelToRightNow (juce::AudioProcessorValueTreeState& state);

    // The state image: one byte per hardware index, holding that control's hardware value.
    // Writes the parameters' current values into image bytes 0..34; the other bytes stay. Any thread.
    void getStateImage (std::vector<juce::uint8>& image, const juce::AudioProcessorValueTreeState& parameters);
    // Sets the parameters from an image read from a unit. Message thread. Bytes outside their
    // control's range leave that control alone.
    void restoreHardwareState (std::vector<juce::uint8>& image, juce::AudioProcessorValueTreeState& parameters);
    // The real value of hardware index `index` for a hardware value; 0 for an unknown index.
    float scaleBack (float hardwareValue, int index);
    // Whether a unit may report this value for this index: 0..40 for a channel control, 0..2 for the mode.
    static bool isHardwareValueInRange (int index, int hardwareValue);

    // The channel mode the parameters are in now. Takes no lock and allocates nothing: hosts
    // change parameters on their audio threads.
    static px3::unit::ChannelMode channelMode (const juce::AudioProcessorValueTreeState& parameters);

    static const juce::NormalisableRange<float>& range20db();
    static const juce::NormalisableRange<float>& range10db();

    static const std::vector<std::string> eqParameters;
    static const std::map<std::string, std::string> eqParameterLabels;
    static const std::vector<std::string> dynamicsParameters;
    static const juce::StringArray modes;

    // Parameter id to descriptor, shared by every instance. Built once, before the first instance
    // finishes construction, and only read afterwards.
    static std::map<std::string, AudioParameter> parameterMap;

    // Hardware index to parameter id, one per instance.
    std::map<int, std::string> parameterIdsByIndex;

private:
    static void fillParameterMap();

    JUCE_DECLARE_NON_COPYABLE (ParameterGenerator)
};
