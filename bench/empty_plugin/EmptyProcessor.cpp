/*
 * A JUCE processor that does no work: stereo in and out, an empty processBlock, no saved state, a
 * single unnamed program and JUCE's generic editor. createPluginFilter is the entry point through
 * which JUCE's plug-in wrapper makes each instance.
 */
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
class EmptyProcessor : public juce::AudioProcessor
{
public:
    EmptyProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}

    const juce::String getName() const override { return "PX3 Empty Reference"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Leaves the buffer untouched, so each block's output is its input and no time is spent per
    // sample.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // Saving writes nothing, and restoring ignores whatever bytes a host hands back.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Only mono or stereo output, with the input matching it: stereo in with mono out, for
    // example, is refused.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto& out = layouts.getMainOutputChannelSet();
        return (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo())
               && layouts.getMainInputChannelSet() == out;
    }
};
} // namespace

// The caller owns the returned processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyProcessor();
}
