/*
 * Builds the host parameter for one hardware control and installs the converter that maps its real
 * value to the unit's value. Both creation overloads install a linear NormalizedConverter onto
 * 0..40 before making the parameter, but installConverter fills only an empty slot, so whichever
 * converter was installed first stays. The float parameter parses text typed in a host through
 * getValueFromText, which shortens an overlong exponent before JUCE reads the number.
 */
#include "AudioParameter.h"

#include "ParameterLifetime.h"

AudioParameter::AudioParameter (juce::String nameToUse, juce::ParameterID id, juce::uint8 index, juce::String linkedId)
    : name (std::move (nameToUse)), parameterId (std::move (id)), hardwareIndex (index), linkedParameterId (std::move (linkedId))
{
}

std::unique_ptr<SwitchParameter> AudioParameter::createJuceAudioParameter (bool defaultValue)
{
    // The switch's 0..1 maps linearly onto 0..40, so off sends 0 and on sends 40.
    installConverter (std::make_unique<NormalizedConverter> (juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f, 40.0f));
    return std::make_unique<SwitchParameter> (parameterId, name, defaultValue);
}

std::unique_ptr<juce::AudioParameterFloat> AudioParameter::createJuceAudioParameter (float, juce::NormalisableRange<float> range)
{
    installConverter (std::make_unique<NormalizedConverter> (range, 0.0f, 40.0f));
    return std::make_unique<LifetimeTracked<juce::AudioParameterFloat>> (
        parameterId, name, range, 0.0f, juce::AudioParameterFloatAttributes().withValueFromStringFunction (getValueFromText));
}

void AudioParameter::installConverter (std::unique_ptr<ParameterConverter> newConverter)
{
    // Only an empty slot is filled; otherwise newConverter is dropped and destroyed when this call
    // returns.
    if (converter == nullptr)
        converter = std::move (newConverter);
}

juce::String AudioParameter::getStringFromValue (float value, int /*maximumLength*/)
{
    // No decimal places: 1499.6 reads "1500".
    return juce::String (value, 0);
}

float AudioParameter::getValueFromText (const juce::String& text)
{
    auto safe = text;
    // The first 'e' or 'E' anywhere in the text is taken as the exponent marker.
    const auto exponent = text.indexOfAnyOf ("eE");

    if (exponent >= 0)
    {
        auto digits = exponent + 1;
        // A sign after the marker stays in the kept prefix, so only the digits are counted.
        if (digits < text.length() && (text[digits] == '+' || text[digits] == '-'))
            ++digits;

        auto end = digits;
        while (end < text.length() && juce::CharacterFunctions::isDigit (text[end]))
            ++end;

        // Example: "1e4444444444" has exponent 1, digits 2, end 12; ten digits exceed three, so it
        // becomes "1e999". "2.5E-12" keeps its two digits unchanged.
        if (end - digits > 3)
            safe = text.substring (0, digits) + "999" + text.substring (end);
    }

    return safe.getFloatValue();
}
