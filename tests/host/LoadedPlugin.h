#pragma once

#include "MessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built bundle through JUCE's VST3 hosting. Instances are created and deleted on the
// message thread, as a host does; the test thread plays the audio thread.
namespace px3host
{
juce::File bundle();
std::unique_ptr<juce::PluginDescription> describe();

struct InstanceDeleter
{
    void operator() (juce::AudioPluginInstance* instance) const
    {
        // JUCE's VST3 hosting posts the registration of an editor's file descriptors to the
        // message loop with a pointer to the instance's run loop; let those run before the run
        // loop goes with the instance, as a host's event loop would have.
        px3test::drainMessageThread();
        px3test::runOnMessageThread ([instance] { delete instance; });
    }
};

using Instance = std::unique_ptr<juce::AudioPluginInstance, InstanceDeleter>;

Instance load (double sampleRate = 48000.0, int blockSize = 512);
} // namespace px3host
