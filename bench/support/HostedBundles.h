#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// Loads a built VST3 bundle on the benchmark's main thread, which is JUCE's message thread.
namespace px3bench
{
enum class Bundle { ours, emptyReference };

juce::File bundleFile (Bundle which);
std::unique_ptr<juce::AudioPluginInstance> load (Bundle which, double sampleRate, int blockSize);

// Heap allocations made by anything in the process (loaded plug-ins included) while counting is on.
struct AllocationCounter
{
    static void start();
    static long stop();
};
} // namespace px3bench
