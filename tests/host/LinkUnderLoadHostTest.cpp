// The link under a host's full automation load, with units as slow and as lossy as real ones:
// a USB unit that takes a millisecond per report, and a LAN that loses one datagram in twenty.
// Automation comes from an audio thread paced like a host's (64-sample blocks at 48 kHz).
#include "NetworkHostFixture.h"
#include "UnitValues.h"
#include "VirtualHidBus.h"

#include <random>

using namespace px3host;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace
{
// Sanitized builds run every thread many times slower: the quiet spells in which nothing may
// happen are longer there, so that what would come late still comes inside them.
#if PX3_THREAD_SANITIZER || defined(__SANITIZE_ADDRESS__)
constexpr int slowdown = 10;
#else
constexpr int slowdown = 1;
#endif

constexpr auto blockTime = std::chrono::microseconds (64 * 1000000 / 48000);

bool isStateReport (const px3sim::Bytes& r) { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; }

// Plays blocks on a thread of its own for `length`, each after automate (block) has set the
// values the host delivers with it. Returns when the last block has been processed, and when that was.
Clock::time_point automateOnAnAudioThread (juce::AudioPluginInstance& instance, std::chrono::milliseconds length,
                                           const std::function<void (int block)>& automate)
{
    Clock::time_point lastBlock;
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        const auto start = Clock::now();
        const auto blocks = (int) (length / blockTime);

        for (int block = 0; block < blocks; ++block)
        {
            std::this_thread::sleep_until (start + block * blockTime);
            automate (block);
            buffer.clear();
            instance.processBlock (buffer, midi);
        }
        lastBlock = Clock::now();
    });
    audio.join();
    return lastBlock;
}

int countStateReports (const px3sim::SimulatedUsbUnit& unit)
{
    const auto written = unit.writtenReports();
    return (int) std::count_if (written.begin(), written.end(), isStateReport);
}

class UsbUnderLoad : public ::testing::Test
{
protected:
    void SetUp() override { px3host::removeSettings(); }
    void TearDown() override { px3sim::VirtualHidBus::instance().unplugAll(); }
};
} // namespace

TEST_F (UsbUnderLoad, NoBacklogBuildsUpAndAFrontPanelMoveAfterwardsWins)
{
    auto unit = px3sim::VirtualHidBus::instance().plug ({ "PX3-0200" });
    unit->setWriteTime (1ms);
    auto instance = px3host::load (48000.0, 64);
    ASSERT_NE (instance, nullptr);
    px3host::restore (*instance, px3host::projectNaming ("PX3-0200", true));
    ASSERT_TRUE (unit->waitForReport (isStateReport, 5s));

    // Four controls at block rate for three seconds: about 9,000 changes, three times what the
    // unit can take in reports.
    const int automated[] { hostInputGainLeft, hostGainLoLeft, hostInputGainRight, 16 /* 1 Output Gain */ };
    std::mt19937 rng (11);
    std::map<int, int> finalValue;
    auto& parameters = instance->getParameters();
    automateOnAnAudioThread (*instance, 3s, [&] (int)
    {
        for (const auto hostIndex : automated)
        {
            finalValue[hostIndex] = (int) (rng() % (highestUnitValue + 1));
            parameters[hostIndex]->setValue ((float) finalValue[hostIndex] / (float) highestUnitValue);
        }
    });
    const auto reportsAtTheLastBlock = countStateReports (*unit);

    // Each control keeps one pending value, which a newer one replaces, and one report carries
    // every pending value: however far the host ran ahead of the unit, what is left once it stops
    // is the report being written and one more. (How soon: bench_hardware_link's USB burst.)
    const auto holdsFinalValues = [&]
    {
        const auto image = unit->model().image;
        return std::all_of (std::begin (automated), std::end (automated),
                            [&] (int hostIndex) { return image[(size_t) unitIndexOf (hostIndex)] == finalValue[hostIndex]; });
    };
    EXPECT_TRUE (px3test::waitUntil (holdsFinalValues, 10s)) << "the unit never held the final values";
    EXPECT_LE (countStateReports (*unit) - reportsAtTheLastBlock, 2) << "reports queued up behind the unit";

    // Nothing more is written once the final values are there: a quiet spell, to assert that
    // nothing happened in it.
    const auto reportsThen = countStateReports (*unit);
    std::this_thread::sleep_for (slowdown * 200ms);
    EXPECT_EQ (countStateReports (*unit), reportsThen) << "state reports kept coming after the automation stopped";

    // A front-panel move right after reaches the host, and no stale value undoes it. (How soon:
    // bench_hardware_link's front-panel report.)
    const auto moved = (finalValue[hostInputGainLeft] + 7) % (highestUnitValue + 1);
    const auto target = (float) moved / (float) highestUnitValue;
    unit->sendFrontPanelChange ((std::uint8_t) unitInputGainLeft, (std::uint8_t) moved);
    EXPECT_TRUE (px3test::waitUntil ([&] { return std::abs (parameters[hostInputGainLeft]->getValue() - target) <= 0.001f; }, 10s))
        << "the move never reached the host";

    std::this_thread::sleep_for (slowdown * 300ms); // a quiet spell in which no stale value may come
    EXPECT_EQ (unit->model().image[(size_t) unitInputGainLeft], moved) << "the move was overwritten on the unit";
    EXPECT_NEAR (parameters[hostInputGainLeft]->getValue(), target, 0.001f);
}

TEST_F (NetworkHost, OnALossyLanTheUnitEndsHoldingTheHostsFinalValues)
{
    auto unit = std::make_unique<ChildProgram> (lan->onUnitSide ({ PX3_UNIT_EMULATOR, "--serial", "AB12", "--address",
                                                                   PrivateLan::unitAddress, "--loss", "0.05", "--seed", "3" }));
    ASSERT_FALSE (unit->waitForLineStarting ("ready").empty());
    auto instance = loadConnectedTo ("AB12", *unit);
    ASSERT_NE (instance, nullptr);

    // All 34 channel controls at block rate for three seconds.
    std::mt19937 rng (5);
    auto& parameters = instance->getParameters();
    const auto lastBlock = automateOnAnAudioThread (*instance, 3s, [&] (int)
    {
        for (int hostIndex = 0; hostIndex < 2 * channelControls; ++hostIndex)
            parameters[hostIndex]->setValue ((float) randomUnitValue (unitIndexOf (hostIndex), rng) / (float) highestUnitValue);
    });

    // The lost datagrams leave the unit behind until the link compares its image with the unit's
    // and sends what is missing. (How soon: bench_network's lossy burst.) Each look at the unit's
    // image forgets the lines before it, counting the datagrams lost.
    int lost = 0;
    std::vector<std::string> mismatches;
    const auto agreed = px3test::waitUntil ([&]
    {
        unit->send ("print");
        const auto image = px3test::hexBytesAfter (unit->waitForLineStarting ("image "), 1); // "image HEX..."
        for (const auto& line : unit->takeLines())
            lost += line.rfind ("lost ", 0) == 0 ? 1 : 0;
        mismatches = differences (image, *instance);
        return mismatches.empty();
    }, 20s);
    EXPECT_TRUE (agreed) << "after " << std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - lastBlock).count()
                         << " ms, host index: unit / host\n" << joined (mismatches);
    EXPECT_GT (lost, 0) << "the LAN lost nothing";
}
