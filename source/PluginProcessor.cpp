/*
 * Ties one instance's parts together. Parameter changes from any thread pass through
 * parameterChanged to the remote control, and a message-thread timer drives device detection and
 * step reporting. Saved state is split: parameters are restored at once, and the unit is handed to
 * DeviceRestore. Audio passes through untouched, and any output channels past the inputs are
 * cleared.
 */
#include "PluginProcessor.h"

#include "MessageThreadHold.h"

#include "editor/PluginEditor.h"

// Members are built in declaration order, so the generator exists before its layout builds the
// parameters, and each later part receives parts that are already fully built.
AudioPluginAudioProcessor::AudioPluginAudioProcessor (const LinkClock& clock)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, stateType, parameterGenerator.createParameterLayout()),
      remoteControl (parameters, parameterGenerator, clock),
      deviceManager (remoteControl, clock),
      pluginState (parameters, deviceManager)
{
    if (pluginState.getGlobalSettings().isNetworkDiscoveryEnabled())
        deviceManager.startNetworkDiscovery();

    // One listener per parameter id in the map; the destructor removes the same set.
    for (const auto& entry : ParameterGenerator::parameterMap)
        parameters.addParameterListener (entry.first, this);

    startTimer (deviceDetectionIntervalMs);
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor()
{
    // Nothing is forwarded from here on: the parts it would reach are destroyed before the
    // parameters are.
    for (const auto& entry : ParameterGenerator::parameterMap)
        parameters.removeParameterListener (entry.first, this);

    remoteControl.closeUsb();

    // The message thread may be running the device detection right now.
    px3::whileMessageThreadIsHeld ([this] { stopTimer(); });
}

void AudioPluginAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // A compare switch sends its whole setting as one state once it is set.
    if (pluginState.getCompareSlots().isSwitching())
        return;

    // In stereo only mode and ids containing "left" are forwarded: x_left is sent, x_right returns
    // here, and mode is sent.
    const auto stereo = ParameterGenerator::channelMode (parameters) == px3::unit::ChannelMode::stereo;

    if (stereo && parameterID != "mode" && ! parameterID.contains ("left"))
        return;

    remoteControl.sendParameterAndState (parameterID, newValue);
}

void AudioPluginAudioProcessor::timerCallback()
{
    deviceManager.detectDevices();
    stepReporter.report();
}

const juce::String AudioPluginAudioProcessor::getName() const { return "Pellaro PX3 Control"; }

void AudioPluginAudioProcessor::prepareToPlay (double, int) {}
void AudioPluginAudioProcessor::releaseResources() {}

// Output channels past the inputs are cleared; with one input and two outputs, channel 1 is zeroed
// and channel 0 keeps its samples.
void AudioPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto inputs = getTotalNumInputChannels();
    // jmin guards against a buffer with fewer channels than the output bus.
    const auto outputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto channel = inputs; channel < outputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double AudioPluginAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool AudioPluginAudioProcessor::acceptsMidi() const { return false; }
bool AudioPluginAudioProcessor::producesMidi() const { return false; }
bool AudioPluginAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this, parameters, remoteControl, parameterGenerator, deviceManager,
                                                pluginState);
}

bool AudioPluginAudioProcessor::hasEditor() const { return true; }

int AudioPluginAudioProcessor::getNumPrograms() { return 1; }
int AudioPluginAudioProcessor::getCurrentProgram() { return 0; }
void AudioPluginAudioProcessor::setCurrentProgram (int) {}
const juce::String AudioPluginAudioProcessor::getProgramName (int) { return {}; }
void AudioPluginAudioProcessor::changeProgramName (int, const juce::String&) {}

void AudioPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The step reporter gets its turn before the state is captured.
    stepReporter.reportBeforeSaving();

    // A project saved right after a restore names the restored unit, even before the message
    // thread has handed it to the device manager.
    if (const auto pending = deviceRestore.pending())
        pluginState.getStateInformation (destData, pending->name, pending->autoConnect);
    else
        pluginState.getStateInformation (destData);
}

void AudioPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The parameters on the host's thread, then the unit on the message thread.
    const auto device = pluginState.restoreParameters (data, sizeInBytes);
    // restore runs at once on the message thread and is queued otherwise; until it runs, pending()
    // supplies the unit to getStateInformation.
    deviceRestore.restore (device.name, device.autoConnect);
}

// Only matching mono/mono or stereo/stereo layouts pass; stereo in with mono out fails the last
// check.
bool AudioPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Hosts get an instance on the steady clock, the constructor's default.
    return new AudioPluginAudioProcessor();
}
