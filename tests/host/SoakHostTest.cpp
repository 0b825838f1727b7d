// Both sides of a connection busy at once: host threads automate the left channel while the unit's
// front panel moves the right channel. Afterwards the unit and the host must hold the same values,
// and no front-panel value may have come back to the unit.
//
// The number of host changes comes from PX3_SOAK_CHANGES (a short run by default; the figures in
// bench/RESULTS.md come from a run of 100000, about a minute).
#include "NetworkHostFixture.h"
#include "UnitValues.h"

#include <atomic>
#include <random>

using namespace px3host;

namespace
{
int changesToMake()
{
    const auto asked = juce::SystemStats::getEnvironmentVariable ("PX3_SOAK_CHANGES", {}).getIntValue();
    return asked > 0 ? asked : 4000;
}

// What reached the unit: every datagram, and those that were echoes of its front panel (the host
// never touches the right channel, so any right-channel control change from the instance is one).
struct UnitTally
{
    int datagrams = 0, echoes = 0;

    // Counts the unit's lines so far and forgets them.
    void take (ChildProgram& unit)
    {
        for (const auto& line : unit.takeLines())
        {
            if (! isDatagram (line))
                continue;

            const auto d = bytesOf (line);
            ++datagrams;
            echoes += d.size() == 2 && d[0] >= channelControls && d[0] < 2 * channelControls ? 1 : 0;
        }
    }
};

// The unit's image as "print" shows it.
std::vector<int> unitImage (ChildProgram& unit, UnitTally& tally)
{
    tally.take (unit);
    unit.send ("print");
    return px3test::hexBytesAfter (unit.waitForLineStarting ("image "), 1); // "image HEX..."
}

} // namespace

TEST_F (NetworkHost, RandomChangesFromHostThreadsAndTheFrontPanelEndInOneStateWithoutEchoes)
{
    auto unit = startUnit ("AB12", PrivateLan::unitAddress);
    auto instance = loadConnectedTo ("AB12", *unit);
    ASSERT_NE (instance, nullptr);
    unit->clearLines();

    const auto totalChanges = changesToMake();
    constexpr int hostThreads = 2;
    std::atomic<int> hostThreadsRunning { hostThreads };
    std::atomic<bool> audioRunning { true };

    // Automation reaches a VST3 plug-in with the audio, so the host plays audio all along.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        while (audioRunning)
        {
            buffer.clear();
            instance->processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (2)); // the host's block rate
        }
    });

    // Each host thread owns half of the left channel's controls, so every control's last value is
    // well defined.
    std::vector<std::thread> hosts;
    for (int t = 0; t < hostThreads; ++t)
        hosts.emplace_back ([&, t] {
            std::mt19937 rng ((unsigned) (1000 + t));
            const auto& parameters = instance->getParameters();
            for (int i = 0; i < totalChanges / hostThreads; ++i)
            {
                const auto ownedControls = (unsigned) (channelControls - t + hostThreads - 1) / hostThreads;
                const auto hostIndex = hostThreads * (int) (rng() % ownedControls) + t;
                const auto value = randomUnitValue (unitIndexOfHostIndex[(size_t) hostIndex], rng);
                parameters[hostIndex]->setValueNotifyingHost ((float) value / (float) highestUnitValue);
                std::this_thread::sleep_for (std::chrono::milliseconds (1)); // the automation's pace
            }
            --hostThreadsRunning;
        });

    // Meanwhile the right channel moves on the unit's front panel.
    const auto started = std::chrono::steady_clock::now();
    std::mt19937 rng (7);
    int frontPanelChanges = 0;
    while (hostThreadsRunning > 0)
    {
        const auto unitIndex = channelControls + (int) (rng() % channelControls);
        unit->send ("set " + std::to_string (unitIndex) + " " + std::to_string (randomUnitValue (unitIndex, rng)));
        ++frontPanelChanges;
        std::this_thread::sleep_for (std::chrono::milliseconds (5)); // a hand on the front panel
    }
    for (auto& host : hosts)
        host.join();
    const auto busyFor = std::chrono::steady_clock::now() - started;

    // Everything sent has arrived once both sides agree; give the last changes time to settle.
    UnitTally tally;
    std::vector<std::string> mismatches;
    const auto agreed = px3test::waitUntil ([&] {
        mismatches = differences (unitImage (*unit, tally), *instance);
        return mismatches.empty();
    }, std::chrono::seconds (20));
    audioRunning = false;
    audio.join();

    EXPECT_TRUE (agreed) << "host index: unit / host\n" << juce::StringArray ([&] {
        juce::StringArray lines;
        for (const auto& m : mismatches)
            lines.add (m);
        return lines;
    }()).joinIntoString ("\n");

    tally.take (*unit);
   #if ! PX3_THREAD_SANITIZER // echo suppression holds for 200 ms, less than a round trip can take under it
    EXPECT_EQ (tally.echoes, 0) << "front-panel values came back to the unit";
   #endif

    std::cout << "soak: " << totalChanges << " host changes and " << frontPanelChanges << " front-panel changes in "
              << std::chrono::duration_cast<std::chrono::milliseconds> (busyFor).count() << " ms; "
              << tally.datagrams << " datagrams reached the unit, " << tally.echoes << " echoes" << std::endl;
}
