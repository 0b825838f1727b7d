// One unit, one driving instance, with the built bundle: two instances of one host restored with
// the same unit, a unit open in another host program (which is then killed), and a unit followed
// to the network when its network copy turns up after the unplug.
#include "NetworkHostFixture.h"
#include "VirtualHidBus.h"

#include <csignal>
#include <iostream>

using namespace px3host;

namespace
{
using px3sim::VirtualHidBus;

bool isStateReport (const px3sim::Bytes& r) { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; }
bool isPresenceReport (const px3sim::Bytes& r) { return r == px3sim::Bytes { 0x02, 38, 1 }; }

size_t stateReportsIn (const px3sim::SimulatedUsbUnit& unit)
{
    const auto reports = unit.writtenReports();
    return (size_t) std::count_if (reports.begin(), reports.end(), isStateReport);
}

// The distinct senders ("address:port") of the datagrams a unit received.
std::set<std::string> sendersTo (const ChildProgram& unit)
{
    std::set<std::string> senders;
    for (const auto& line : unit.lines())
        if (isDatagram (line))
            senders.insert (line.substr (9, line.find (' ', 9) - 9));
    return senders;
}

// A quiet spell of a few once-a-second detections, before asserting that none of them did what it
// must not (open a unit another instance or program drives, write to it). Nothing that happens
// could end it early: the point is that nothing does.
void letInstancesLookAround() { std::this_thread::sleep_for (std::chrono::milliseconds (3500)); }

class UnitOwnership : public ::testing::Test
{
protected:
    void SetUp() override { px3host::removeSettings(); }
    void TearDown() override { VirtualHidBus::instance().unplugAll(); }
};
} // namespace

TEST_F (UnitOwnership, TwoInstancesRestoredWithOneUsbUnitOpenItOnceAndTheOtherTakesItWhenTheFirstIsDeleted)
{
    auto unit = VirtualHidBus::instance().plug ({ "PX3-0300" });
    auto first = px3host::load();
    auto second = px3host::load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // A duplicated track: two instances with the same project state.
    const auto project = px3host::projectNaming ("PX3-0300", true);
    px3host::restore (*first, project);
    px3host::restore (*second, project);
    ASSERT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5)));
    letInstancesLookAround();

    EXPECT_EQ (unit->openHandles(), 1);
    EXPECT_EQ (stateReportsIn (*unit), 1u) << "only the driving instance writes to the unit";
    EXPECT_NE (px3host::savedDevice (*first).second, px3host::savedDevice (*second).second)
        << "exactly one of them is connected";

    auto& driving = px3host::savedDevice (*first).second == "on" ? first : second;
    auto& waiting = &driving == &first ? second : first;

    unit->clearWrittenReports();
    driving.reset();
    EXPECT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (3))) << "the other instance takes the unit";
    EXPECT_EQ (unit->openHandles(), 1);
    EXPECT_EQ (px3host::savedDevice (*waiting).second, "on");
}

TEST_F (UnitOwnership, AHandOverOpensTheUnitExactlyOnceInTwentyRuns)
{
    // The waiting instance takes the unit on the notice of its release, while its once-a-second
    // detection goes on: the two never open it twice.
    for (int run = 0; run < 20; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        auto unit = VirtualHidBus::instance().plug ({ "PX3-0310" });
        auto first = px3host::load();
        auto second = px3host::load();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        const auto project = px3host::projectNaming ("PX3-0310", true);
        px3host::restore (*first, project);
        px3host::restore (*second, project);
        ASSERT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5)));

        auto& driving = px3host::savedDevice (*first).second == "on" ? first : second;
        unit->clearWrittenReports();
        unit->clearHandleLog();
        driving.reset();

        ASSERT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (3))) << "the other instance takes the unit";
        // Its first presence report comes two seconds after its open: two detections have run.
        ASSERT_TRUE (unit->waitForReport (isPresenceReport, std::chrono::seconds (4)));
        EXPECT_EQ (unit->handleLog(), (std::vector<std::string> { "close", "open" }));
        EXPECT_EQ (stateReportsIn (*unit), 1u);

        first.reset();
        second.reset();
        VirtualHidBus::instance().unplugAll();
    }
}

// Not a test of its own: the other host program of the test below, which starts it.
TEST (UnitHolderProgram, DISABLED_OpensItsUnitAndHoldsItUntilItsInputCloses)
{
    const auto serial = juce::SystemStats::getEnvironmentVariable ("PX3_HOLDER_SERIAL", {});
    auto unit = VirtualHidBus::instance().plug ({ serial.toStdString() });
    auto instance = px3host::load();
    ASSERT_NE (instance, nullptr);
    px3host::restore (*instance, px3host::projectNaming (serial, true));
    ASSERT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (10)));
    std::cout << "open " << ::getpid() << std::endl;

    std::string line;
    std::getline (std::cin, line);
}

TEST_F (UnitOwnership, AUnitOpenInAnotherHostProgramIsLeftAloneUntilThatProgramIsKilled)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    ChildProgram other ({ "env", "PX3_TEST_INHERIT_HOME=1", "PX3_HOLDER_SERIAL=PX3-0301", self,
                          "--gtest_also_run_disabled_tests", "--gtest_filter=UnitHolderProgram.*" });
    const auto opened = other.waitForLineStarting ("open ", std::chrono::seconds (30));
    ASSERT_FALSE (opened.empty()) << "the other host program did not open its unit";
    const auto otherPid = std::stoi (opened.substr (5));

    // The same unit, as this program sees it.
    auto unit = VirtualHidBus::instance().plug ({ "PX3-0301" });
    auto instance = px3host::load();
    ASSERT_NE (instance, nullptr);
    px3host::restore (*instance, px3host::projectNaming ("PX3-0301", true));
    letInstancesLookAround();

    EXPECT_EQ (unit->openHandles(), 0);
    EXPECT_TRUE (unit->writtenReports().empty()) << "a unit that another program drives is sent nothing";
    EXPECT_EQ (px3host::savedDevice (*instance), std::make_pair (juce::String ("PX3-0301"), juce::String ("off")));

    // The other host crashes: the system drops its lock, and this instance takes the unit, once.
    ASSERT_EQ (::kill (otherPid, SIGKILL), 0);
    EXPECT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5)));
    ASSERT_TRUE (unit->waitForReport (isPresenceReport, std::chrono::seconds (4)));
    EXPECT_EQ (unit->openHandles(), 1);
    EXPECT_EQ (unit->handleLog(), (std::vector<std::string> { "open" }));
}

TEST_F (NetworkHost, TwoInstancesRestoredWithOneNetworkUnitConnectItOnce)
{
    auto unit = startUnit ("AB12", PrivateLan::unitAddress);
    const auto project = px3host::projectNaming ("AB12", true);

    auto first = px3host::load();
    auto second = px3host::load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    px3host::restore (*first, project);
    px3host::restore (*second, project);

    ASSERT_FALSE (unit->waitForLine (isFullState, std::chrono::seconds (10)).empty());
    letInstancesLookAround();
    EXPECT_EQ (sendersTo (*unit).size(), 1u) << "only one instance talks to the unit";
}

TEST_F (NetworkHost, AUnitUnpluggedBeforeItsNetworkCopyIsFoundMovesToTheNetworkWhenItIs)
{
    auto usb = VirtualHidBus::instance().plug ({ "AB12" });
    auto instance = px3host::load();
    ASSERT_NE (instance, nullptr);
    px3host::restore (*instance, px3host::projectNaming ("AB12", true));
    ASSERT_TRUE (usb->waitForReport (isStateReport, std::chrono::seconds (10)));

    // Unplugged while discovery knows no network copy: closed.
    VirtualHidBus::instance().unplug (usb);
    ASSERT_TRUE (px3test::waitUntil ([&] { return usb->openHandles() == 0; }, std::chrono::seconds (3)));

    // The network copy answers discovery a moment later: the instance moves to it.
    auto network = startUnit ("AB12", PrivateLan::unitAddress);
    EXPECT_FALSE (network->waitForLine (isFullState, std::chrono::seconds (15)).empty());
    EXPECT_EQ (px3host::savedDevice (*instance), std::make_pair (juce::String ("AB12"), juce::String ("on")));

    VirtualHidBus::instance().unplugAll();
}
