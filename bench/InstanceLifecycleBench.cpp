// What one instance costs a host: creating and deleting it, and the resident memory it keeps,
// for our bundle and the empty reference plug-in loaded through JUCE's VST3 hosting in the same
// run. No unit is attached and discovery is off (no settings file in the private HOME).
#include "HostedBundles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// The settings and preset folders go to a private HOME, never the user's own.
const bool privateHome = []
{
    char pattern[] = "/tmp/px3-bench-home-XXXXXX";
    if (mkdtemp (pattern) == nullptr)
        return false;
    const std::string home (pattern);
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv ("XDG_RUNTIME_DIR", home.c_str(), 1); // private (0700), as a runtime folder is
    return true;
}();

double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void createAndDestroy (benchmark::State& state, px3bench::Bundle which)
{
    // The module stays loaded, as in a host that already has one instance of it.
    auto keeper = px3bench::load (which, 48000.0, 512);
    if (keeper == nullptr || ! privateHome)
    {
        state.SkipWithError ("could not load the bundle");
        return;
    }

    for (auto _ : state)
    {
        auto instance = px3bench::load (which, 48000.0, 512);
        benchmark::DoNotOptimize (instance.get());
        instance.reset();
    }
}

void residentMemoryPerInstance (benchmark::State& state, px3bench::Bundle which)
{
    constexpr int count = 16;
    auto keeper = px3bench::load (which, 48000.0, 512);
    if (keeper == nullptr)
    {
        state.SkipWithError ("could not load the bundle");
        return;
    }

    double perInstance = 0.0;
    for (auto _ : state)
    {
        const auto before = residentMegabytes();
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
        for (int i = 0; i < count; ++i)
            instances.push_back (px3bench::load (which, 48000.0, 512));
        // Later iterations reuse the heap the first one freed: the first growth is the honest one.
        perInstance = std::max (perInstance, (residentMegabytes() - before) / count);
        instances.clear();
    }

    state.counters["MB_per_instance"] = perInstance;
}
} // namespace

BENCHMARK_CAPTURE (createAndDestroy, emptyReference, px3bench::Bundle::emptyReference)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (createAndDestroy, ours, px3bench::Bundle::ours)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (residentMemoryPerInstance, emptyReference, px3bench::Bundle::emptyReference)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (residentMemoryPerInstance, ours, px3bench::Bundle::ours)->Iterations (3)->Unit (benchmark::kMillisecond);
