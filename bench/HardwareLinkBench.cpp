// Latency, CPU cost and throughput of the hardware link, against units on the virtual HID bus.
// Each benchmark runs its own measurement loop once and reports what it saw as counters.
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "VirtualHidBus.h"
#include "hardware/RemoteControl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <pthread.h>
#include <thread>
#include <ctime>

namespace
{
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using px3sim::Bytes;

bool isStateReport (const Bytes& r) { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; }

// Forwards every parameter change to the engine, as the processor does.
struct Forwarder : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String& id, float value) override
    {
        if (remote != nullptr)
            remote->sendParameterAndState (id, value);
        if (onChange)
            onChange (id);
    }

    RemoteControl* remote = nullptr;
    std::function<void (const juce::String&)> onChange;
};

// One plug-in instance with its engine and a unit of its own, built on the message thread.
struct Instance
{
    explicit Instance (const std::string& serial, bool openUnit)
    {
        unit = px3sim::VirtualHidBus::instance().plug ({ serial });
        px3test::runOnMessageThread ([&]
        {
            processor = std::make_unique<AudioPluginAudioProcessor>();
            remote = std::make_unique<RemoteControl> (processor->parameters, processor->parameterGenerator);
            forwarder.remote = remote.get();
            for (const auto& entry : ParameterGenerator::parameterMap)
                processor->parameters.addParameterListener (entry.first, &forwarder);
            remote->getVelmoraHidDevices();
        });

        if (openUnit)
        {
            remote->getControl().sendOpen (juce::String (serial));
            remote->getControl().sendState();
            unit->waitForReport (isStateReport, 5s);
            unit->clearWrittenReports();
        }
    }

    ~Instance()
    {
        px3test::runOnMessageThread ([&]
        {
            forwarder.remote = nullptr;
            remote.reset();
            for (const auto& entry : ParameterGenerator::parameterMap)
                processor->parameters.removeParameterListener (entry.first, &forwarder);
            processor.reset();
        });
        px3sim::VirtualHidBus::instance().unplug (unit);
    }

    std::shared_ptr<px3sim::SimulatedUsbUnit> unit;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<RemoteControl> remote;
    Forwarder forwarder;
};

struct Percentiles
{
    double p50, p99, max;
};

Percentiles percentilesOf (std::vector<double> samples)
{
    std::sort (samples.begin(), samples.end());
    const auto at = [&] (double q) { return samples[std::min (samples.size() - 1, (size_t) (q * (double) samples.size()))]; };
    return { at (0.50), at (0.99), samples.back() };
}

void report (benchmark::State& state, const char* prefix, const Percentiles& p)
{
    state.counters[std::string (prefix) + "_p50_ms"] = p.p50;
    state.counters[std::string (prefix) + "_p99_ms"] = p.p99;
    state.counters[std::string (prefix) + "_max_ms"] = p.max;
}

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// Other engines, each polling a unit of its own, to load the machine as a host with several
// instances would.
std::vector<std::unique_ptr<Instance>> backgroundInstances (int count)
{
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < count; ++i)
        instances.push_back (std::make_unique<Instance> ("PX3-BG-" + std::to_string (i), true));
    return instances;
}

//==============================================================================
// A host thread changes a parameter; measured until the state report reaches the unit.
void BM_ParameterChangeToStateReport (benchmark::State& state)
{
    const auto background = backgroundInstances ((int) state.range (0));
    Instance instance ("PX3-LAT", true);
    auto* parameter = instance.processor->parameters.getParameter ("gain_input_left");

    std::atomic<bool> written { false };
    Clock::time_point writtenAt;
    instance.unit->setWriteObserver ([&] (const Bytes& r)
    {
        if (isStateReport (r))
        {
            writtenAt = Clock::now();
            written = true;
        }
    });

    constexpr int changes = 10000;
    std::vector<double> samples;
    samples.reserve (changes);

    for (auto _ : state)
    {
        for (int i = 0; i < changes; ++i)
        {
            written = false;
            const auto start = Clock::now();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (i % 2 == 0 ? 3.0f : -3.0f));
            while (! written)
                std::this_thread::yield();
            samples.push_back (std::chrono::duration<double, std::milli> (writtenAt - start).count());
        }
    }

    instance.unit->setWriteObserver ({});
    report (state, "latency", percentilesOf (samples));
    state.counters["changes"] = (double) samples.size();
}

// The unit reports a front-panel move; measured until the parameter has changed on the message thread.
void BM_FrontPanelChangeToParameter (benchmark::State& state)
{
    const auto background = backgroundInstances ((int) state.range (0));
    Instance instance ("PX3-LAT", true);

    std::atomic<bool> changed { false };
    Clock::time_point changedAt;
    instance.forwarder.onChange = [&] (const juce::String& id)
    {
        if (id == "gain_input_left")
        {
            changedAt = Clock::now();
            changed = true;
        }
    };

    constexpr int changes = 3000;
    std::vector<double> samples;
    samples.reserve (changes);

    for (auto _ : state)
    {
        for (int i = 0; i < changes; ++i)
        {
            changed = false;
            const auto start = Clock::now();
            instance.unit->sendFrontPanelChange (6, i % 2 == 0 ? 23 : 17);
            while (! changed)
                std::this_thread::yield();
            samples.push_back (std::chrono::duration<double, std::milli> (changedAt - start).count());
            std::this_thread::sleep_for (std::chrono::microseconds (200 + (i * 7919) % 800)); // arrive at any phase of the poll
        }
    }

    px3test::runOnMessageThread ([&] { instance.forwarder.onChange = {}; });
    report (state, "latency", percentilesOf (samples));
    state.counters["changes"] = (double) samples.size();
}

//==============================================================================
// CPU time of the engines' worker threads, read from each thread's own CPU clock.
double workerCpuSeconds (const std::vector<std::unique_ptr<Instance>>& instances)
{
    double total = 0.0;
    for (const auto& instance : instances)
    {
        clockid_t clock {};
        timespec t {};
        if (pthread_getcpuclockid ((pthread_t) instance->remote->getThreadId(), &clock) == 0 && clock_gettime (clock, &t) == 0)
            total += (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }
    return total;
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

void BM_EightEnginesCpu (benchmark::State& state)
{
    const bool unitsOpen = state.range (0) != 0;
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < 8; ++i)
        instances.push_back (std::make_unique<Instance> ("PX3-CPU-" + std::to_string (i), unitsOpen));

    constexpr double seconds = 10.0;
    double workers = 0, process = 0;

    for (auto _ : state)
    {
        const auto workers0 = workerCpuSeconds (instances);
        const auto process0 = processCpuSeconds();
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        workers = workerCpuSeconds (instances) - workers0;
        process = processCpuSeconds() - process0;
    }

    state.counters["workers_percent_of_core"] = 100.0 * workers / seconds;
    state.counters["per_engine_percent_of_core"] = 100.0 * workers / seconds / 8.0;
    state.counters["process_percent_of_core"] = 100.0 * process / seconds;
}

//==============================================================================
// 35 controls at 1 kHz for a second, with a unit open: every record must arrive, in order.
void BM_SetParameterBurst (benchmark::State& state)
{
    Instance instance ("PX3-BURST", true);
    auto& generator = instance.processor->parameterGenerator;

    std::vector<std::pair<juce::String, int>> controls; // id, hardware index
    for (const auto& [index, id] : generator.parameterIdsByIndex)
        controls.emplace_back (juce::String (id), index);

    constexpr int milliseconds = 1000;
    std::vector<std::pair<int, int>> sent; // index, hardware value, in push order
    sent.reserve ((size_t) milliseconds * controls.size());
    size_t maxBacklog = 0;
    double drainMs = 0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int ms = 0; ms < milliseconds; ++ms)
        {
            for (const auto& [id, index] : controls)
            {
                const auto value = index == ParameterGenerator::modeHardwareIndex ? ms % 3 : ms % 41;
                instance.remote->sendParameterAndState (id, generator.scaleBack ((float) value, index));
                sent.emplace_back (index, value);
            }
            maxBacklog = std::max (maxBacklog, instance.remote->getControl().queue.size());
            std::this_thread::sleep_until (start + std::chrono::milliseconds (ms + 1));
        }

        const auto lastPush = Clock::now();
        while (instance.unit->writtenReports().size() < sent.size() && msSince (lastPush) < 10000)
            std::this_thread::sleep_for (1ms);
        drainMs = msSince (lastPush);
    }

    const auto written = instance.unit->writtenReports();
    size_t inOrder = 0;
    for (size_t i = 0; i < std::min (written.size(), sent.size()); ++i)
        if (isStateReport (written[i]) && written[i][(size_t) sent[i].first + 2] == sent[i].second)
            ++inOrder;

    state.counters["records"] = (double) sent.size();
    state.counters["reports_written"] = (double) written.size();
    state.counters["carried_out_in_order"] = (double) inOrder;
    state.counters["max_backlog"] = (double) maxBacklog;
    state.counters["drain_after_last_push_ms"] = drainMs;
    if (inOrder != sent.size() || written.size() != sent.size())
        state.SkipWithError ("records lost, duplicated or out of order");
}
} // namespace

BENCHMARK (BM_ParameterChangeToStateReport)->Arg (0)->Arg (7)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_FrontPanelChangeToParameter)->Arg (0)->Arg (7)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_EightEnginesCpu)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_SetParameterBurst)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// The benchmarks run on a thread of their own while the main thread runs JUCE's message loop.
int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    struct Runner : juce::Thread
    {
        Runner() : juce::Thread ("Benchmark Runner") {}
        void run() override
        {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    } runner;

    runner.startThread();
    juce::MessageManager::getInstance()->runDispatchLoop();
    runner.stopThread (-1);
    return 0;
}
