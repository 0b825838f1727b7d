// The audio callback as a host pays for it: our bundle and the empty reference plug-in, both
// loaded through JUCE's VST3 hosting in the same run, with every heap allocation in the process
// counted while blocks are processed.
#include "HostedBundles.h"

#include <benchmark/benchmark.h>

namespace
{
void processBlock (benchmark::State& state, px3bench::Bundle which)
{
    const auto blockSize = (int) state.range (0);
    auto plugin = px3bench::load (which, 48000.0, blockSize);
    if (plugin == nullptr)
    {
        state.SkipWithError ("could not load the bundle");
        return;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, (float) ((i * 7919 + c) % 2001 - 1000) / 1000.0f);
    juce::MidiBuffer midi;

    for (int warmUp = 0; warmUp < 100; ++warmUp)
        plugin->processBlock (buffer, midi);

    px3bench::AllocationCounter::start();
    for (auto _ : state)
    {
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const auto allocations = px3bench::AllocationCounter::stop();

    state.counters["allocations_per_block"] = benchmark::Counter ((double) allocations, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK_CAPTURE (processBlock, emptyReference, px3bench::Bundle::emptyReference)->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (processBlock, ours, px3bench::Bundle::ours)->Arg (64)->Arg (512);
