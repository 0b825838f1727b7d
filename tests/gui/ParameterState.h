#pragma once

#include "parameters/ParameterGenerator.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's real parameter set on a bare processor, so the panels bind to the same 35
// parameters as in the plug-in without starting anything else.
class ParameterState : public juce::AudioProcessor
{
public:
    ParameterState() : state (*this, nullptr, "VadedureViridizav", generator.createParameterLayout()) {}

    // Sets a parameter from its real value the way the host does, on the calling thread.
    void set (const juce::String& id, float value)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float get (const juce::String& id) const { return state.getRawParameterValue (id)->load(); }

    const juce::String getName() const override { return "ParameterState"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    ParameterGenerator generator;
    juce::AudioProcessorValueTreeState state;
};
