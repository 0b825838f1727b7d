#pragma once

#include "ParameterConverters.h"
#include "SteppedParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Describes one hardware control: the host parameter's id and name, the control's one-byte
// index on the unit, the same control on the other channel, and the converter between the
// parameter's real value and the unit's value.
struct AudioParameter
{
    AudioParameter() = default;
    AudioParameter (juce::String name, juce::ParameterID parameterId, juce::uint8 hardwareIndex, juce::String linkedParameterId);

    AudioParameter (AudioParameter&&) = default;
    AudioParameter& operator= (AudioParameter&&) = default;

    // Create the host parameter and install the matching converter.
    std::unique_ptr<SwitchParameter> createJuceAudioParameter (bool defaultValue);
    std::unique_ptr<juce::AudioParameterFloat> createJuceAudioParameter (float, juce::NormalisableRange<float> range);

    // The converter is installed once, while the shared map is being built; later instances find
    // it in place and leave it alone, since other instances' threads may be using it.
    void installConverter (std::unique_ptr<ParameterConverter> newConverter);

    // Whole hertz ("1500").
    static juce::String getStringFromValue (float value, int maximumLength);

    // A number typed into a host, read as JUCE reads it, except that an exponent too long for
    // JUCE's parser (whose int overflows on "1e4444444444") is cut to three digits first.
    static float getValueFromText (const juce::String& text);

    juce::String name;
    juce::ParameterID parameterId { juce::String(), 0 };
    juce::uint8 hardwareIndex = 0;
    juce::String linkedParameterId;
    std::unique_ptr<ParameterConverter> converter;

    JUCE_DECLARE_NON_COPYABLE (AudioParameter)
};
