/*
 * Keeps stepped parameters honest with the host. Each StepReport listens to its own parameter and
 * marks a sent value that differs from the step stored. reportToHost later clears the mark and
 * tells the listeners the stored step. SwitchParameter stores exactly 0 or 1. Its text parsing
 * accepts translated on/off words, then any nonzero integer. The choice parameter only adds the
 * report and non-automatability to JUCE's choice.
 */
#include "SteppedParameters.h"

StepReport::StepReport (juce::AudioProcessorParameter& steppedParameter) : parameter (steppedParameter)
{
    parameter.addListener (this);
}

StepReport::~StepReport()
{
    parameter.removeListener (this);
}

void StepReport::parameterValueChanged (int, float sentValue)
{
    // Compares the value the host sent with the step the parameter stored. A switch sent 0.7
    // stores 1.0, so it is marked, while a switch sent 1.0 is not.
    if (sentValue != parameter.getValue())
        unreported = true;
}

void StepReport::reportToHost()
{
    // Clearing and testing happen in one atomic step, so a mark that arrives after this call
    // survives for the next report.
    if (! unreported.exchange (false))
        return;

    // Only the listeners (the host among them) are told; the value is not set again, so a newer
    // one that the host sends meanwhile is never overwritten.
    parameter.beginChangeGesture();
    parameter.sendValueChangedMessageToListeners (parameter.getValue());
    parameter.endChangeGesture();
}

SwitchParameter::SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultOn)
    : RangedAudioParameter (parameterId, parameterName),
      StepReport (static_cast<juce::AudioProcessorParameter&> (*this)),
      defaultValue (defaultOn ? 1.0f : 0.0f),
      value (defaultValue)
{
}

void SwitchParameter::setValue (float newValue)
{
    value = newValue >= 0.5f ? 1.0f : 0.0f; // NaN is off
}

juce::String SwitchParameter::getText (float normalisedValue, int) const
{
    return normalisedValue >= 0.5f ? TRANS ("On") : TRANS ("Off");
}

float SwitchParameter::getValueForText (const juce::String& text) const
{
    const auto lower = text.toLowerCase();

    // The lowercased text is compared with the translations of the lowercase words.
    for (const auto* on : { "on", "yes", "true" })
        if (lower == TRANS (on))
            return 1.0f;

    for (const auto* off : { "off", "no", "false" })
        if (lower == TRANS (off))
            return 0.0f;

    // Falls back to an integer reading: "2" gives on, while "maybe" parses as 0 and gives off.
    return text.getIntValue() != 0 ? 1.0f : 0.0f;
}

NonAutomatableAudioParameterChoice::NonAutomatableAudioParameterChoice (const juce::ParameterID& parameterId,
                                                                        const juce::String& parameterName,
                                                                        const juce::StringArray& choiceNames,
                                                                        int defaultIndex)
    : AudioParameterChoice (parameterId, parameterName, choiceNames, defaultIndex),
      StepReport (static_cast<juce::AudioProcessorParameter&> (*this))
{
}
