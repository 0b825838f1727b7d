// The hardware link against units on the virtual HID bus that take a millisecond per report, as
// a full-speed USB unit does. Each benchmark runs its own measurement once and reports what it
// saw as counters; bench/RESULTS.md sets them against their goals.
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "VirtualHidBus.h"
#include "support/ThreadAllocations.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using px3sim::Bytes;

constexpr auto writeTime = 1ms;
constexpr auto blockTime = std::chrono::microseconds (64 * 1000000 / 48000);

bool isStateReport (const Bytes& r) { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; }

// One plug-in instance, built on the message thread as a host does, with a paced unit of its own.
struct Instance
{
    Instance (const std::string& serial, bool openUnit)
    {
        unit = px3sim::VirtualHidBus::instance().plug ({ serial });
        unit->setWriteTime (writeTime);
        px3test::runOnMessageThread ([this] { processor = std::make_unique<AudioPluginAudioProcessor>(); });

        if (openUnit)
        {
            // Chosen in the device list, as a user does, so that device detection keeps it open.
            px3test::waitUntil ([&] { return processor->getRemoteControl().getUsbDevices().contains (juce::String (serial)); });
            px3test::runOnMessageThread ([&]
            {
                processor->getDeviceManager().detectDevices();
                processor->getDeviceManager().connectToDevice (juce::String (serial));
            });
            unit->waitForReport (isStateReport, 5s);
            unit->clearWrittenReports();
        }
    }

    ~Instance()
    {
        px3test::runOnMessageThread ([this] { processor.reset(); });
        px3sim::VirtualHidBus::instance().unplug (unit);
    }

    // A host's automation point on its audio thread, as JUCE's VST3 wrapper delivers it.
    void automate (int hostIndex, int unitValue)
    {
        auto* p = processor->getParameters()[hostIndex];
        const auto value = (float) unitValue / 40.0f;
        p->setValue (value);
        p->sendValueChangedMessageToListeners (value);
    }

    std::shared_ptr<px3sim::SimulatedUsbUnit> unit;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
};

// Host index and unit index of four gains.
constexpr std::pair<int, int> automated[] { { 1, 6 }, { 5, 3 }, { 18, 23 }, { 16, 7 } };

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

void report (benchmark::State& state, const std::string& prefix, const Percentiles& p)
{
    state.counters[prefix + "_p50"] = p.p50;
    state.counters[prefix + "_p99"] = p.p99;
    state.counters[prefix + "_max"] = p.max;
}

double countOver (const std::vector<double>& samples, double limit)
{
    return (double) std::count_if (samples.begin(), samples.end(), [limit] (double sample) { return sample > limit; });
}

double stateReports (const px3sim::SimulatedUsbUnit& unit)
{
    const auto written = unit.writtenReports();
    return (double) std::count_if (written.begin(), written.end(), isStateReport);
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

//==============================================================================
// Real-time threads: SCHED_FIFO at this priority, as audio threads of hosts often run.
constexpr int realTimePriority = 80;

bool makeCallingThreadRealTime()
{
    sched_param parameters {};
    parameters.sched_priority = realTimePriority;
    const auto failed = pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters);
    if (failed != 0)
        std::fprintf (stderr, "SCHED_FIFO %d could not be set (%s); measured with the normal policy\n",
                      realTimePriority, std::strerror (failed));
    return failed == 0;
}

// One parameter change on the calling thread while the worker writes to the paced unit; on a
// thread with a real-time policy when realTime. Each change alternates with a busy wait on the
// same thread, timed the same way and a little longer than a change: what interrupts and the
// virtual machine add to an interval of that length without any of our code.
void measureParameterChanges (benchmark::State& state, const std::string& serial, bool realTime)
{
    Instance instance (serial, true);
    constexpr int changes = 100000;
    constexpr auto spinTime = std::chrono::nanoseconds (500);
    std::vector<double> microseconds, spinMicroseconds;
    microseconds.reserve (changes);
    spinMicroseconds.reserve (changes);
    long allocations = 0;
    bool realTimePolicy = false;

    for (auto _ : state)
    {
        std::thread audio ([&]
        {
            if (realTime)
                realTimePolicy = makeCallingThreadRealTime();

            px3bench::startCountingAllocations();
            for (int i = 0; i < changes; ++i)
            {
                const auto& [hostIndex, unitIndex] = automated[i % 4];
                auto start = Clock::now();
                instance.automate (hostIndex, (i / 4) % 41);
                auto end = Clock::now();
                microseconds.push_back (std::chrono::duration<double, std::micro> (end - start).count());

                start = Clock::now();
                while (Clock::now() < start + spinTime) {}
                end = Clock::now();
                spinMicroseconds.push_back (std::chrono::duration<double, std::micro> (end - start).count());
            }
            allocations = px3bench::stopCountingAllocations();
        });
        audio.join();
    }

    report (state, "change_us", percentilesOf (microseconds));
    state.counters["changes_over_20us"] = countOver (microseconds, 20.0);
    state.counters["spin_max_us"] = percentilesOf (spinMicroseconds).max;
    state.counters["spins_over_20us"] = countOver (spinMicroseconds, 20.0);
    state.counters["allocations"] = (double) allocations;
    state.counters["state_reports_meanwhile"] = stateReports (*instance.unit);
    if (realTime)
        state.counters["sched_fifo"] = realTimePolicy ? 1.0 : 0.0;
}

void BM_ParameterChangeCost (benchmark::State& state)
{
    measureParameterChanges (state, "PX3-COST", false);
}

// The same on a thread with SCHED_FIFO (priority 80), as a host's audio thread runs.
void BM_ParameterChangeCostRealTime (benchmark::State& state)
{
    measureParameterChanges (state, "PX3-COST-RT", true);
}

// Four controls at block rate (64 samples at 48 kHz) for three seconds; measured from the last
// block until the unit holds the final values.
void BM_UsbBurstSettles (benchmark::State& state)
{
    Instance instance ("PX3-BURST", true);
    double settledMs = -1;
    int blocks = 0;

    for (auto _ : state)
    {
        int finalValue[4] {};
        Clock::time_point lastBlock;
        std::thread audio ([&]
        {
            const auto start = Clock::now();
            for (blocks = 0; blocks < (int) (3s / blockTime); ++blocks)
            {
                std::this_thread::sleep_until (start + blocks * blockTime);
                for (int c = 0; c < 4; ++c)
                {
                    finalValue[c] = (blocks * 7 + c * 11) % 41;
                    instance.automate (automated[c].first, finalValue[c]);
                }
            }
            lastBlock = Clock::now();
        });
        audio.join();

        const auto holds = [&]
        {
            const auto image = instance.unit->model().image;
            for (int c = 0; c < 4; ++c)
                if (image[(size_t) automated[c].second] != finalValue[c])
                    return false;
            return true;
        };
        while (! holds() && Clock::now() < lastBlock + 5s)
            std::this_thread::sleep_for (50us);
        settledMs = std::chrono::duration<double, std::milli> (Clock::now() - lastBlock).count();
    }

    state.counters["settled_after_last_block_ms"] = settledMs;
    state.counters["changes"] = 4.0 * blocks;
    state.counters["state_reports"] = stateReports (*instance.unit);
}

// A front-panel move, measured until the parameter has changed on the message thread.
void BM_FrontPanelToParameter (benchmark::State& state)
{
    Instance instance ("PX3-PANEL", true);

    struct Listener : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override { at = Clock::now(); changed = true; }
        std::atomic<bool> changed { false };
        Clock::time_point at;
    } listener;
    px3test::runOnMessageThread ([&] { instance.processor->getParameterState().addParameterListener ("gain_input_left", &listener); });

    constexpr int moves = 2000;
    std::vector<double> milliseconds;
    milliseconds.reserve (moves);

    for (auto _ : state)
    {
        for (int i = 0; i < moves; ++i)
        {
            listener.changed = false;
            const auto start = Clock::now();
            instance.unit->sendFrontPanelChange (6, i % 2 == 0 ? 23 : 17);
            while (! listener.changed && Clock::now() < start + 1s)
                std::this_thread::yield();
            milliseconds.push_back (std::chrono::duration<double, std::milli> (listener.at - start).count());
            std::this_thread::sleep_for (std::chrono::microseconds (500 + (i * 7919) % 1500));
        }
    }

    px3test::runOnMessageThread ([&] { instance.processor->getParameterState().removeParameterListener ("gain_input_left", &listener); });
    report (state, "report_to_parameter_ms", percentilesOf (milliseconds));
}

// Eight instances, each with a unit open, doing nothing for ten seconds: the whole process's CPU.
void BM_EightIdleInstancesCpu (benchmark::State& state)
{
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < 8; ++i)
        instances.push_back (std::make_unique<Instance> ("PX3-IDLE-" + std::to_string (i), true));

    constexpr double seconds = 10.0;
    double used = 0;

    for (auto _ : state)
    {
        const auto before = processCpuSeconds();
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        used = processCpuSeconds() - before;
    }

    state.counters["process_percent_of_core"] = 100.0 * used / seconds;
    state.counters["per_unit_percent_of_core"] = 100.0 * used / seconds / 8.0;
}

// The message thread's longest delay over ten seconds of a 1 ms heartbeat posted to it; beforeBeat
// runs on the calling thread before each beat.
double longestMessageThreadStallMs (const std::function<void()>& beforeBeat)
{
    std::atomic<double> longest { 0 };
    const auto end = Clock::now() + 10s;

    while (Clock::now() < end)
    {
        beforeBeat();

        const auto posted = Clock::now();
        juce::MessageManager::callAsync ([posted, &longest]
        {
            const auto waited = std::chrono::duration<double, std::milli> (Clock::now() - posted).count();
            if (waited > longest)
                longest = waited;
        });
        std::this_thread::sleep_for (1ms);
    }

    px3test::drainMessageThread();
    return longest;
}

// Eight instances on the message thread (their device detection, their queries) while one of
// them keeps opening a unit that never answers its version request: the message thread's
// longest stall over ten seconds.
void BM_MessageThreadStall (benchmark::State& state)
{
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < 8; ++i)
        instances.push_back (std::make_unique<Instance> ("PX3-STALL-" + std::to_string (i), i != 0));

    auto& mute = *instances.front();
    mute.unit->setWriteObserver ([unit = mute.unit.get()] (const Bytes& r)
    {
        unit->setSilent (r == Bytes { 0x02, 0xFF, 0xEE }); // answers its state, never its version
    });

    double longestMs = 0;
    for (auto _ : state)
    {
        auto nextOpen = Clock::now();
        longestMs = longestMessageThreadStallMs ([&]
        {
            if (Clock::now() < nextOpen)
                return;

            auto& link = mute.processor->getRemoteControl();
            link.closeUsb();
            link.openUsb ("PX3-STALL-0");
            link.sendState();
            nextOpen += 500ms;
        });
    }

    mute.unit->setWriteObserver ({});
    state.counters["longest_stall_ms"] = longestMs;
}

// The same heartbeat with no instance at all: what JUCE's message loop and the machine add.
void BM_MessageThreadStallWithoutInstances (benchmark::State& state)
{
    double longestMs = 0;
    for (auto _ : state)
        longestMs = longestMessageThreadStallMs ([] {});

    state.counters["longest_stall_ms"] = longestMs;
}
} // namespace

BENCHMARK (BM_ParameterChangeCost)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ParameterChangeCostRealTime)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_UsbBurstSettles)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_FrontPanelToParameter)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_EightIdleInstancesCpu)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_MessageThreadStall)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_MessageThreadStallWithoutInstances)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
