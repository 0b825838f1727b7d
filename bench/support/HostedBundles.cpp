/*
 * Replaces the global operator new so that heap allocations are counted while a shared atomic flag
 * is on, and loads a built VST3 bundle through JUCE's hosting. AllocationCounter::start resets the
 * tally before turning counting on; stop turns it off and returns the tally. load scans the bundle
 * folder, creates an instance from the first description found and prepares it.
 */
#include "HostedBundles.h"

#include <cstdlib>
#include <new>

namespace
{
// Relaxed atomics, because these hold only a flag and a tally that any thread may touch.
std::atomic<bool> counting { false };
std::atomic<long> allocations { 0 };

juce::String binaryOf (px3bench::Bundle which)
{
    return which == px3bench::Bundle::ours ? PX3_VST3_BINARY : PX3_EMPTY_VST3_BINARY;
}
} // namespace

// Exported from the executable, so the loaded plug-ins' own calls to operator new land here too.
void* operator new (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);

    // A zero-byte request still gets a distinct, non-null block, as operator new requires.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
// Every delete form goes to free, matching the malloc in operator new.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace px3bench
{
void AllocationCounter::start() { allocations = 0; counting = true; }
long AllocationCounter::stop() { counting = false; return allocations.load(); }

// Three parents up from the shared library is the .vst3 folder that the VST3 scan expects.
juce::File bundleFile (Bundle which)
{
    // <bundle>.vst3/Contents/<arch>-linux/<name>.so
    return juce::File (binaryOf (which)).getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> load (Bundle which, double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundleFile (which).getFullPathName());

    // No description means the bundle could not be scanned; callers treat the null result as a
    // failed load.
    if (types.isEmpty())
        return {};

    juce::String error;
    // Only the first type in the bundle is used, and the error text is dropped.
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

    // Prepared here, so callers can call processBlock straight away.
    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, blockSize);

    return instance;
}
} // namespace px3bench
