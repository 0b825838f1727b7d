// The network transport against the unit emulator, in private network namespaces (root only):
//  - latency from a parameter change on the host side (the processor's forwarding, the link's
//    pending controls and its worker) to the datagram's arrival at the emulator, next to a bare
//    UDP datagram to the same emulator in the same run;
//  - CPU time of 8 instances connected to 8 idle emulated units, without and with discovery;
//  - the datagrams a settled, idle link sends its unit in a minute, by kind;
//  - how long a unit on a lossy LAN takes to hold the host's values after a burst of automation.
#include "ChildProgram.h"
#include "HexLine.h"
#include "PrivateLan.h"
#include "UnitValues.h"

#include "PluginProcessor.h"
#include "devices/discovery/NetworkDiscovery.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>

namespace
{
using namespace px3test;
using Clock = std::chrono::steady_clock;

std::unique_ptr<ChildProgram> startEmulator (const PrivateLan& lan, const std::string& serial, const std::string& address,
                                             const std::vector<std::string>& options = {})
{
    std::vector<std::string> command { PX3_UNIT_EMULATOR, "--serial", serial, "--address", address };
    command.insert (command.end(), options.begin(), options.end());
    auto program = std::make_unique<ChildProgram> (lan.onUnitSide (command));
    program->waitForLineStarting ("ready");
    return program;
}

// A plug-in instance, connected to its unit the way the device manager connects a unit that
// discovery filed under its serial number.
struct Instance
{
    bool connect (const std::string& serial, const std::string& address)
    {
        {
            auto& list = NetworkDiscovery::discoveredDevices;
            const juce::ScopedLock sl (list.lock);
            list.devices[serial] = NetworkDevice (serial, address, DiscoveryStatus::found);
        }

        auto& link = processor->getRemoteControl();
        link.openNetwork (serial);
        link.sendState();
        const auto deadline = Clock::now() + std::chrono::seconds (5);
        while (! link.isNetworkConnected() && Clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        return link.isNetworkConnected();
    }

    DiscoveryControl& discovery() { return processor->getRemoteControl().getDiscovery(); }

    std::unique_ptr<AudioPluginAudioProcessor> processor = std::make_unique<AudioPluginAudioProcessor>();
};

void reportPercentiles (benchmark::State& state, std::vector<double> samplesUs)
{
    if (samplesUs.empty())
        return;

    std::sort (samplesUs.begin(), samplesUs.end());
    state.counters["p50_us"] = samplesUs[samplesUs.size() / 2];
    state.counters["p99_us"] = samplesUs[std::min (samplesUs.size() - 1, samplesUs.size() * 99 / 100)];
}

std::string lineFor (int index, int value)
{
    char text[16];
    std::snprintf (text, sizeof (text), " %02x %02x", index, value);
    return text;
}

bool waitForDatagram (ChildProgram& unit, const std::string& suffix)
{
    return ! unit.waitForLine ([&] (const std::string& l)
    {
        return l.size() > suffix.size() && l.compare (l.size() - suffix.size(), suffix.size(), suffix) == 0;
    }, std::chrono::seconds (2)).empty();
}

// A parameter change queued on the host side until the emulator has printed the datagram, and
// a bare datagram from a plain socket on the same host to the same emulator, alternately.
void BM_ParameterChangeToUnit (benchmark::State& state)
{
    if (! inPrivateNetwork())
    {
        state.SkipWithError ("needs root for private network namespaces");
        return;
    }

    PrivateLan lan;
    auto unit = startEmulator (lan, "BENCH1", PrivateLan::unitAddress);
    Instance instance;
    if (! lan.ok() || ! instance.connect ("BENCH1", PrivateLan::unitAddress))
    {
        state.SkipWithError ("no connection");
        return;
    }

    // Low Gain (left): index 3, hardware value v at (v / 2 - 10) dB.
    auto* lowGain = instance.processor->getParameterState().getParameter ("gain_lo_left");
    const auto bare = socket (AF_INET, SOCK_DGRAM, 0);
    sockaddr_in destination {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons (5000);
    inet_pton (AF_INET, PrivateLan::unitAddress, &destination.sin_addr);

    std::vector<double> engineUs, bareUs;
    int value = 0;

    for (auto _ : state)
    {
        value = (value + 1) % 41;
        unit->clearLines();
        auto start = Clock::now();
        lowGain->setValueNotifyingHost (lowGain->convertTo0to1 ((float) value / 2.0f - 10.0f)); // as a host's audio thread does
        waitForDatagram (*unit, lineFor (3, value));
        engineUs.push_back (std::chrono::duration<double, std::micro> (Clock::now() - start).count());

        unit->clearLines();
        const std::uint8_t datagram[] { 4, (std::uint8_t) value };
        start = Clock::now();
        sendto (bare, datagram, sizeof (datagram), 0, reinterpret_cast<const sockaddr*> (&destination), sizeof (destination));
        waitForDatagram (*unit, lineFor (4, value));
        bareUs.push_back (std::chrono::duration<double, std::micro> (Clock::now() - start).count());
    }

    close (bare);
    reportPercentiles (state, engineUs);
    std::vector<double> sorted = bareUs;
    std::sort (sorted.begin(), sorted.end());
    state.counters["bare_p50_us"] = sorted[sorted.size() / 2];
    state.counters["bare_p99_us"] = sorted[std::min (sorted.size() - 1, sorted.size() * 99 / 100)];
}
BENCHMARK (BM_ParameterChangeToUnit)->Iterations (2000)->Unit (benchmark::kMicrosecond)->UseRealTime();

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec / 1e6
         + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec / 1e6;
}

// 8 instances, each connected to its own idle unit, for 10 s; with discovery passes running in
// every instance when the argument is 1. The figure is the whole process's CPU time.
void BM_IdleInstancesCpu (benchmark::State& state)
{
    if (! inPrivateNetwork())
    {
        state.SkipWithError ("needs root for private network namespaces");
        return;
    }

    constexpr int instanceCount = 8;
    PrivateLan lan;
    std::vector<std::unique_ptr<ChildProgram>> units;
    std::vector<std::unique_ptr<Instance>> instances;

    for (int i = 0; i < instanceCount; ++i)
    {
        const auto address = "10.77.0." + std::to_string (2 + i);
        if (i > 0)
            lan.addUnitAddress (address);
        units.push_back (startEmulator (lan, "IDLE" + std::to_string (i), address));
        instances.push_back (std::make_unique<Instance>());
        if (! instances.back()->connect ("IDLE" + std::to_string (i), address))
        {
            state.SkipWithError ("no connection");
            return;
        }
    }

    const auto withDiscovery = state.range (0) == 1;

    for (auto _ : state)
    {
        if (withDiscovery)
            for (auto& instance : instances)
                instance->discovery().enableDiscovery (true);

        const auto cpuBefore = processCpuSeconds();
        std::this_thread::sleep_for (std::chrono::seconds (10));
        const auto cpu = processCpuSeconds() - cpuBefore;
        state.counters["cpu_percent_of_one_core"] = cpu / 10.0 * 100.0;

        if (withDiscovery)
            for (auto& instance : instances)
                instance->discovery().enableDiscovery (false);
    }
}
BENCHMARK (BM_IdleInstancesCpu)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

// The bytes of an emulator's "datagram ADDRESS:PORT HEX..." line; empty for any other line.
std::vector<int> datagramBytes (const std::string& line)
{
    return line.rfind ("datagram ", 0) == 0 ? hexBytesAfter (line, 2) : std::vector<int> {};
}

// One instance connected to an idle unit, left alone once the link has settled (the handshake,
// the project's state and the check that follows it are over): the datagrams the unit receives
// in 60 s, as presence reports (index 39 or 41), image requests (0x27 0x01, the liveness check)
// and anything else, with the shortest and longest time between two image requests (read every
// 10 ms).
void BM_IdleLinkDatagramsPerMinute (benchmark::State& state)
{
    if (! inPrivateNetwork())
    {
        state.SkipWithError ("needs root for private network namespaces");
        return;
    }

    PrivateLan lan;
    auto unit = startEmulator (lan, "HEAL1", PrivateLan::unitAddress);
    Instance instance;
    if (! lan.ok() || ! instance.connect ("HEAL1", PrivateLan::unitAddress))
    {
        state.SkipWithError ("no connection");
        return;
    }

    constexpr auto settling = std::chrono::seconds (5);
    constexpr auto window = std::chrono::seconds (60);
    int presence = 0, imageRequests = 0, other = 0;
    double shortestGap = -1, longestGap = -1;

    for (auto _ : state)
    {
        std::this_thread::sleep_for (settling);
        unit->clearLines();

        Clock::time_point lastRequest {};
        const auto end = Clock::now() + window;
        while (Clock::now() < end)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
            const auto now = Clock::now();

            for (const auto& line : unit->takeLines())
            {
                const auto bytes = datagramBytes (line);
                if (bytes.empty())
                    continue;

                if (bytes == std::vector<int> { 0x27, 0x01 })
                {
                    ++imageRequests;
                    if (lastRequest != Clock::time_point {})
                    {
                        const auto gap = std::chrono::duration<double> (now - lastRequest).count();
                        shortestGap = shortestGap < 0 ? gap : std::min (shortestGap, gap);
                        longestGap = std::max (longestGap, gap);
                    }
                    lastRequest = now;
                }
                else if (bytes.size() == 2 && (bytes[0] == 39 || bytes[0] == 41))
                    ++presence;
                else
                    ++other;
            }
        }
    }

    const auto perMinute = 60.0 / std::chrono::duration<double> (window).count();
    state.counters["presence_reports_per_minute"] = presence * perMinute;
    state.counters["image_requests_per_minute"] = imageRequests * perMinute;
    state.counters["other_datagrams_per_minute"] = other * perMinute;
    state.counters["shortest_s_between_requests"] = shortestGap;
    state.counters["longest_s_between_requests"] = longestGap;
}
BENCHMARK (BM_IdleLinkDatagramsPerMinute)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

// All 34 channel controls automated at block rate (64 samples at 48 kHz) for 3 s, set on this
// thread as a host's audio thread sets them, on a LAN where the unit loses one datagram in twenty
// each way; then the time from the last change until the unit's image, asked for every 10 ms,
// holds the host's final values. The lost datagrams leave the unit behind until the link's image
// check finds and sends what is missing.
void BM_LossyLanBurstToAgreement (benchmark::State& state)
{
    if (! inPrivateNetwork())
    {
        state.SkipWithError ("needs root for private network namespaces");
        return;
    }

    PrivateLan lan;
    auto unit = startEmulator (lan, "LOSSY1", PrivateLan::unitAddress, { "--loss", "0.05", "--seed", "3" });
    Instance instance;
    if (! lan.ok() || ! instance.connect ("LOSSY1", PrivateLan::unitAddress))
    {
        state.SkipWithError ("no connection");
        return;
    }

    const auto blockTime = std::chrono::microseconds (64 * 1000000 / 48000);
    const auto blocks = (int) (std::chrono::seconds (3) / blockTime);
    auto& parameters = instance.processor->getParameters();
    std::mt19937 rng (5);
    std::vector<double> agreementMs;
    int lost = 0, neverAgreed = 0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int block = 0; block < blocks; ++block)
        {
            std::this_thread::sleep_until (start + block * blockTime);
            for (int hostIndex = 0; hostIndex < 2 * px3host::channelControls; ++hostIndex)
                parameters[hostIndex]->setValueNotifyingHost ((float) px3host::randomUnitValue (px3host::unitIndexOf (hostIndex), rng)
                                                              / (float) px3host::highestUnitValue);
        }
        const auto lastChange = Clock::now();

        bool agreed = false;
        while (! agreed && Clock::now() < lastChange + std::chrono::seconds (20))
        {
            unit->send ("print");
            const auto image = hexBytesAfter (unit->waitForLineStarting ("image "), 1); // "image HEX..."
            for (const auto& line : unit->takeLines())
                lost += line.rfind ("lost ", 0) == 0 ? 1 : 0;
            agreed = px3host::differences (image, *instance.processor).empty();
            if (! agreed)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        if (agreed)
            agreementMs.push_back (std::chrono::duration<double, std::milli> (Clock::now() - lastChange).count());
        else
            ++neverAgreed;
    }

    std::sort (agreementMs.begin(), agreementMs.end());
    if (! agreementMs.empty())
    {
        state.counters["min_ms"] = agreementMs.front();
        state.counters["median_ms"] = agreementMs[agreementMs.size() / 2];
        state.counters["max_ms"] = agreementMs.back();
    }
    state.counters["never_agreed"] = neverAgreed;
    state.counters["lost_per_burst"] = (double) lost / (double) state.iterations();
}
BENCHMARK (BM_LossyLanBurstToAgreement)->Iterations (10)->Unit (benchmark::kSecond)->UseRealTime();
} // namespace
