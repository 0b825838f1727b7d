// Recall at project open, studio scale (root only): 16 emulated units on one private LAN, each on
// an address of its own, and one host process with 16 instances of the built bundle, loaded
// through JUCE's VST3 hosting, whose project names one unit each with auto-connect. Discovery is
// on (the settings file every instance reads at creation). Measured: from each instance's restore
// to its unit receiving the project's full state (the first 78-byte datagram at its emulator).
//
// Two ways a host opens a project: all instances created first and then restored at once
// (argument 0), or each restored as soon as it is created, one after another (argument 1).
#include "ChildProgram.h"
#include "HostedBundles.h"
#include "MessageThread.h"
#include "PrivateLan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace px3test;
using Clock = std::chrono::steady_clock;

constexpr int unitCount = 16;

// Settings, presets and unit locks go to a private HOME, never the user's own, removed at exit.
struct PrivateHome
{
    PrivateHome()
    {
        char pattern[] = "/tmp/px3-bench-home-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            return;
        path = pattern;
        setenv ("HOME", path.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (path + "/.local/share").c_str(), 1);
        setenv ("XDG_RUNTIME_DIR", path.c_str(), 1); // private (0700), as a runtime folder is
    }

    ~PrivateHome()
    {
        std::error_code ignored;
        if (! path.empty())
            std::filesystem::remove_all (path, ignored);
    }

    std::string path;
};

const PrivateHome home;
const std::string& privateHome = home.path;

// The settings file every instance reads at creation, with discovery on.
bool writeSettingsWithDiscovery()
{
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Velmora_Audio/Pellaro_PX3_Control/settings.xml");
    return file.getParentDirectory().createDirectory()
        && file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<globalSettings enableNetworkDiscovery=\"1\"/>\r\n");
}

// A project state as JUCE's VST3 hosting keeps it: the plug-in's block, naming a unit with
// auto-connect, as base64 text in the component's stream.
juce::MemoryBlock projectNaming (const juce::String& serial)
{
    juce::XmlElement state ("VadedureViridizav");
    auto* device = state.createNewChildElement ("DEVICE");
    device->setAttribute ("device_name", serial);
    device->setAttribute ("auto_connect", "on");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);

    juce::XmlElement project ("VST3PluginState");
    project.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (project, out);
    return out;
}

// "datagram ADDRESS:PORT HEX..." with 78 bytes: the whole state.
bool isFullState (const std::string& line)
{
    if (line.rfind ("datagram ", 0) != 0)
        return false;

    std::istringstream words (line);
    std::string word;
    int count = -2;
    while (words >> word)
        ++count;
    return count == 78;
}

// Each case has units of its own: the list of discovered units lives as long as the bundle stays
// loaded, and must not know a case's units before its instances look for them.
std::string serialOf (int argument, int i) { return "STUDIO" + std::to_string (argument) + std::to_string (10 + i); }
std::string addressOf (int i) { return "10.77.0." + std::to_string (10 + i); }

void deleteOnMessageThread (std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances)
{
    // As a host's event loop would, let what JUCE's VST3 hosting posted run before the instances go.
    drainMessageThread();
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    drainMessageThread();
    runOnMessageThread ([&] { instances.clear(); });
}

void BM_RecallSixteenUnits (benchmark::State& state)
{
    if (! inPrivateNetwork() || privateHome.empty() || ! writeSettingsWithDiscovery())
    {
        state.SkipWithError ("needs root for private network namespaces, and a private HOME");
        return;
    }

    const auto eachAsCreated = state.range (0) == 1;
    PrivateLan lan;
    std::vector<std::unique_ptr<ChildProgram>> units;
    for (int i = 0; i < unitCount; ++i)
    {
        if (! lan.ok() || ! lan.addUnitAddress (addressOf (i)))
        {
            state.SkipWithError ("no private LAN");
            return;
        }

        units.push_back (std::make_unique<ChildProgram> (lan.onUnitSide ({ PX3_UNIT_EMULATOR, "--serial", serialOf ((int) state.range (0), i), "--address", addressOf (i) })));
        if (units.back()->waitForLineStarting ("ready").empty())
        {
            state.SkipWithError ("an emulator did not start");
            return;
        }
    }

    // The units have been on for a while when the project opens: their start-up announcements are over.
    std::this_thread::sleep_for (std::chrono::milliseconds (2500));

    std::vector<double> seconds;
    double firstRestoreToLastUnit = 0;
    int missed = 0;

    for (auto _ : state)
    {
        for (auto& unit : units)
            unit->clearLines();

        // Each unit's first full state, stamped when its emulator's line is read.
        std::vector<Clock::time_point> arrived (unitCount);
        std::vector<char> got (unitCount, 0);
        std::vector<std::thread> watchers;
        for (int i = 0; i < unitCount; ++i)
            watchers.emplace_back ([&, i]
            {
                got[(size_t) i] = units[(size_t) i]->waitForLine (isFullState, std::chrono::seconds (20)).empty() ? 0 : 1;
                arrived[(size_t) i] = Clock::now();
            });

        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances (unitCount);
        std::vector<Clock::time_point> restored (unitCount);
        const auto restore = [&] (int i)
        {
            const auto project = projectNaming (serialOf ((int) state.range (0), i));
            restored[(size_t) i] = Clock::now();
            instances[(size_t) i]->setStateInformation (project.getData(), (int) project.getSize());
        };

        runOnMessageThread ([&]
        {
            for (int i = 0; i < unitCount; ++i)
            {
                instances[(size_t) i] = px3bench::load (px3bench::Bundle::ours, 48000.0, 512);
                if (eachAsCreated && instances[(size_t) i] != nullptr)
                    restore (i);
            }

            if (! eachAsCreated)
                for (int i = 0; i < unitCount; ++i)
                    if (instances[(size_t) i] != nullptr)
                        restore (i);
        });

        for (auto& watcher : watchers)
            watcher.join();

        for (int i = 0; i < unitCount; ++i)
        {
            if (instances[(size_t) i] == nullptr || got[(size_t) i] == 0)
            {
                ++missed;
                continue;
            }
            seconds.push_back (std::chrono::duration<double> (arrived[(size_t) i] - restored[(size_t) i]).count());
        }

        if (missed == 0)
            firstRestoreToLastUnit = std::chrono::duration<double> (*std::max_element (arrived.begin(), arrived.end())
                                                                    - *std::min_element (restored.begin(), restored.end())).count();

        deleteOnMessageThread (instances);
    }

    std::sort (seconds.begin(), seconds.end());
    if (! seconds.empty())
    {
        state.counters["first_s"] = seconds.front();
        state.counters["median_s"] = seconds[seconds.size() / 2];
        state.counters["last_s"] = seconds.back();
    }
    state.counters["first_restore_to_last_unit_s"] = firstRestoreToLastUnit;
    state.counters["units_missed"] = missed;
}
BENCHMARK (BM_RecallSixteenUnits)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
} // namespace
