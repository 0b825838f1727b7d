#pragma once

#include "ParameterLifetime.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// A host may send a stepped parameter any value between 0 and 1. The parameter takes the nearest
// step, and a host that sent a value between steps is told the step taken, so that the value it
// reads is the one a restored project sets. JUCE's plug-in wrappers ignore a parameter's
// notifications while they deliver the host's own change, and the audio thread must not post
// anything, so a change between steps is only marked where it arrives; the instance reports the
// marked steps later, on the message thread (StepReporter).
class StepReport : private juce::AudioProcessorParameter::Listener
{
public:
    // Message thread. Tells the host the step held now, if a value it sent since the last report
    // was between steps.
    void reportToHost();

    // Any thread: whether a value between steps has arrived since the last report.
    bool isUnreported() const noexcept { return unreported.load(); }

protected:
    explicit StepReport (juce::AudioProcessorParameter& steppedParameter);
    ~StepReport() override;

private:
    void parameterValueChanged (int, float sentValue) override;
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    std::atomic<bool> unreported { false };

    JUCE_DECLARE_NON_COPYABLE (StepReport)
};

// An on/off control. It shows and reads the texts of juce::AudioParameterBool and has the same
// two host-visible steps, but holds exactly 0 or 1: a value from 0.5 up is on.
class SwitchParameter final : public juce::RangedAudioParameter, public ParameterLifetime, public StepReport
{
public:
    SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultOn);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    float getValue() const override { return value.load(); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    const float defaultValue;
    std::atomic<float> value;

    JUCE_DECLARE_NON_COPYABLE (SwitchParameter)
};

// The channel mode decides what the unit's panel shows and how it routes; hosts must not automate it.
// Like every JUCE choice it holds one of its steps; a host that sent a value in between is told which.
class NonAutomatableAudioParameterChoice final : public juce::AudioParameterChoice,
                                                 public ParameterLifetime,
                                                 public StepReport
{
public:
    NonAutomatableAudioParameterChoice (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                        const juce::StringArray& choiceNames, int defaultIndex);

    bool isAutomatable() const override { return false; }
};
