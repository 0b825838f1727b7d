#pragma once

#include "MessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <memory>
#include <thread>

// Loads the built bundles through JUCE's VST3 and LV2 hosting. Instances are created and deleted on
// the message thread, as a host does; the test thread plays the audio thread.
namespace px3host
{
// The bundle under test: this build's, or the one the environment variable PX3_VST3_BUNDLE names,
// so that the same tests can check how another build of the plug-in takes what this one writes.
juce::File bundle();
juce::File builtBundle();
std::unique_ptr<juce::PluginDescription> describe (const juce::File& bundleToDescribe = bundle());

struct InstanceDeleter
{
    void operator() (juce::AudioPluginInstance* instance) const
    {
        // JUCE's VST3 hosting posts the registration of an editor's file descriptors to the
        // message loop with a pointer to the instance's run loop; let those run before the run
        // loop goes with the instance, as a host's event loop would have.
        // The instance's run loop also watches the plug-in's display connection; give events still
        // pending there a moment to be handled so that they are not dispatched after the run loop
        // has gone (JUCE dispatches the fds of one poll round from a snapshot).
        px3test::drainMessageThread();
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        px3test::drainMessageThread();
        px3test::runOnMessageThread ([instance] { delete instance; });
    }
};

using Instance = std::unique_ptr<juce::AudioPluginInstance, InstanceDeleter>;

Instance load (double sampleRate = 48000.0, int blockSize = 512);
Instance load (const juce::File& bundleToLoad, double sampleRate = 48000.0, int blockSize = 512);

// The LV2 bundle, found in the build's bundle folder only (never the user's ~/.lv2).
juce::File lv2Bundle();
Instance loadLv2 (double sampleRate = 48000.0, int blockSize = 512);
} // namespace px3host
