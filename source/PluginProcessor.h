#pragma once

#include "devices/DeviceRestore.h"
#include "parameters/ParameterGenerator.h"
#include "state/PluginState.h"
#include "parameters/StepReporter.h"
#include "devices/DeviceManager.h"
#include "hardware/RemoteControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

// One plug-in instance: the remote control surface of one unit. It processes no audio; the
// signal passes through unchanged. Every parameter change is forwarded to the connected unit,
// devices are detected once a second, and a restored project reconnects its unit.
class AudioPluginAudioProcessor : public juce::AudioProcessor,
                                  public juce::AudioProcessorValueTreeState::Listener,
                                  public juce::Timer
{
public:
    // clock: what the hardware link's deadlines and the device manager's waits run on (tests move it).
    explicit AudioPluginAudioProcessor (const LinkClock& clock = LinkClock::steady());
    ~AudioPluginAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Forwards a parameter's new real value to the unit, on the thread that changed it; in Stereo
    // the right channel follows the left inside the plug-in and is not sent, and the values of a
    // compare switch reach the unit as the one state the switch sends.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Device detection and the steps owed to the host, once a second on the message thread.
    void timerCallback() override;

    static constexpr int deviceDetectionIntervalMs = 1000;

    static inline const juce::Identifier stateType { "VadedureViridizav" };

    // For tests and tools that drive an instance as a host and a user would.
    juce::AudioProcessorValueTreeState& getParameterState() { return parameters; }
    ParameterGenerator& getParameterGenerator() { return parameterGenerator; }
    RemoteControl& getRemoteControl() { return remoteControl; }
    DeviceManager& getDeviceManager() { return deviceManager; }
    PluginState& getPluginState() { return pluginState; }

private:
    ParameterGenerator parameterGenerator;
    juce::AudioProcessorValueTreeState parameters;
    RemoteControl remoteControl;
    DeviceManager deviceManager;
    PluginState pluginState;
    StepReporter stepReporter { *this };

    // The unit of a restored project, handed to the device manager on the message thread.
    DeviceRestore deviceRestore { deviceManager };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessor)
};
