// Discovery over real multicast, in private namespaces: our emulator and Debian's
// python3-zeroconf play the units.
#include "NetworkFixture.h"

#include "MessageThread.h"

namespace px3test
{
namespace
{
// Each test gets a fresh private LAN. The discovered-device list is a static shared by every
// NetworkDiscovery, so it is cleared both before and after each test to keep results from leaking
// between tests.
class DiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PX3_REQUIRE_PRIVATE_NETWORK();
        lan = std::make_unique<PrivateLan>();
        ASSERT_TRUE (lan->ok());
        clearDiscoveredDevices();
    }

    void TearDown() override
    {
        clearDiscoveredDevices();
    }

    // Works on a copy of the shared list, and requires all three of serial key, address and status
    // to match.
    static bool hasUnit (const std::string& serial, const std::string& address, DiscoveryStatus status)
    {
        const auto devices = NetworkDiscovery::discoveredDevices.copy();
        const auto entry = devices.find (serial);
        return entry != devices.end() && entry->second.ipAddress == address && entry->second.status == status;
    }

    std::unique_ptr<PrivateLan> lan;
};

constexpr int shortStepMs = 100; // a pass of 15 steps takes 1.5 s
} // namespace

TEST_F (DiscoveryTest, FindsTheEmulatorUnderItsSerialNumberAndAddress)
{
    // The emulator is started with a lowercase serial, but the entry is looked up as "AB12", so
    // the list is keyed by the uppercase form.
    auto unit = startEmulator (*lan, "ab12", PrivateLan::unitAddress);

    NetworkDiscovery discovery (shortStepMs);
    discovery.startDiscovery();

    EXPECT_TRUE (waitUntil ([] { return hasUnit ("AB12", PrivateLan::unitAddress, DiscoveryStatus::found); }));
    // The emulator logs each query it receives together with its sender's address and port, so
    // this line checks where the query came from.
    EXPECT_FALSE (unit->waitForLineStarting ("query 10.77.0.1:").empty());
    EXPECT_EQ (NetworkDiscovery::getIpAddress ("AB12"), PrivateLan::unitAddress);
}

TEST_F (DiscoveryTest, FindsAUnitPublishedByPythonZeroconf)
{
    ChildProgram peer (lan->onUnitSide ({ "/usr/bin/python3", PX3_ZEROCONF_UNIT, PrivateLan::unitAddress, "zc77" }));
    // Starting the python3 script can be slow, so the test waits up to ten seconds for its
    // "registered" line before discovery begins.
    ASSERT_FALSE (peer.waitForLineStarting ("registered", std::chrono::seconds (10)).empty());

    // Real step length: queries at about 1, 3 and 7 s, which leaves zeroconf's rate limit room.
    NetworkDiscovery discovery;
    discovery.startDiscovery();

    EXPECT_TRUE (waitUntil ([] { return hasUnit ("ZC77", PrivateLan::unitAddress, DiscoveryStatus::found); },
                            std::chrono::seconds (9)));
}

TEST_F (DiscoveryTest, StatusesFollowTheUnitsAcrossTwoPasses)
{
    ASSERT_TRUE (lan->addUnitAddress (PrivateLan::secondUnitAddress));
    auto staying = startEmulator (*lan, "STAY1", PrivateLan::unitAddress);
    auto leaving = startEmulator (*lan, "GONE2", PrivateLan::secondUnitAddress);

    NetworkDiscovery discovery (shortStepMs);
    discovery.startDiscovery();
    // The first pass has to finish before the unit is stopped, so both units start the second pass
    // already marked found.
    ASSERT_TRUE (waitUntil ([&] { return ! discovery.isPassRunning(); }));
    EXPECT_TRUE (hasUnit ("STAY1", PrivateLan::unitAddress, DiscoveryStatus::found));
    EXPECT_TRUE (hasUnit ("GONE2", PrivateLan::secondUnitAddress, DiscoveryStatus::found));

    leaving->end();
    discovery.startDiscovery();
    EXPECT_TRUE (discovery.isPassRunning());
    // As soon as the second pass starts, known units drop to pending. Only when the pass finishes
    // without an answer does GONE2 become notFound, while STAY1, which answered, is found again.
    EXPECT_TRUE (hasUnit ("GONE2", PrivateLan::secondUnitAddress, DiscoveryStatus::pending));

    // Asking again during a pass changes nothing.
    ASSERT_TRUE (waitUntil ([&] { return discovery.stepsDoneInPass() >= 3; }));
    discovery.startDiscovery();
    // Had the second request restarted the pass, the count would have dropped back below 3.
    EXPECT_GE (discovery.stepsDoneInPass(), 3);

    ASSERT_TRUE (waitUntil ([&] { return ! discovery.isPassRunning(); }));
    EXPECT_TRUE (hasUnit ("STAY1", PrivateLan::unitAddress, DiscoveryStatus::found));
    EXPECT_TRUE (hasUnit ("GONE2", PrivateLan::secondUnitAddress, DiscoveryStatus::notFound));
    // The step count resets to zero once a pass is over.
    EXPECT_EQ (discovery.stepsDoneInPass(), 0);
}

TEST_F (DiscoveryTest, TwoInstancesFillOneListAndStoppingOneLeavesItToTheOther)
{
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress);

    NetworkDiscovery first (shortStepMs), second (shortStepMs);
    first.startDiscovery();
    ASSERT_TRUE (waitUntil ([] { return hasUnit ("AB12", PrivateLan::unitAddress, DiscoveryStatus::found); }));
    ASSERT_TRUE (waitUntil ([&] { return ! first.isPassRunning(); }));

    // The second instance's pass finds it again, in the one list.
    second.startDiscovery();
    EXPECT_TRUE (waitUntil ([] { return hasUnit ("AB12", PrivateLan::unitAddress, DiscoveryStatus::found); }));

    // The second instance is stopped while the first runs a new pass; stopping one instance leaves
    // the shared list as it is.
    first.startDiscovery();
    second.stopDiscovery();
    EXPECT_EQ (NetworkDiscovery::getIpAddress ("AB12"), PrivateLan::unitAddress) << "the list stays for the first";
    EXPECT_FALSE (second.isPassRunning());
    EXPECT_TRUE (first.isPassRunning());
}

TEST_F (DiscoveryTest, StoppingDuringAPassReturnsPromptly)
{
    NetworkDiscovery discovery; // one-second steps
    discovery.startDiscovery();
    ASSERT_TRUE (waitUntil ([&] { return discovery.stepsDoneInPass() >= 1; }));

    const auto start = std::chrono::steady_clock::now();
    discovery.stopDiscovery();
    // With one-second steps, a stop that waited for the current step to end could take up to a
    // second, so the 900 ms bound requires the stop to interrupt the step. The discovery thread
    // must also be gone by the time the call returns.
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (900));
    EXPECT_FALSE (discovery.isThreadRunning());
}
} // namespace px3test

namespace px3test
{
TEST_F (DiscoveryTest, SeekingFollowsANetworkThatComesUpLaterAndHearsAUnitAnnounceItself)
{
    // Discovery is enabled after the LAN has been destroyed, so it has to cope with having no
    // network when it starts.
    lan.reset(); // no network yet: a laptop away from its LAN

    NetworkDiscovery discovery (shortStepMs);
    discovery.setEnabled (true);
    discovery.setInterest (NetworkDiscovery::Interest::seek);

    // The LAN comes up, and a unit that answers no query at all is switched on.
    lan = std::make_unique<PrivateLan>();
    ASSERT_TRUE (lan->ok());
    // The emulator is told to ignore queries, so only its own announcement can put it in the list,
    // as the announcements count below confirms.
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress, { "--ignore-queries", "1000" });

    EXPECT_TRUE (waitUntil ([] { return hasUnit ("AB12", PrivateLan::unitAddress, DiscoveryStatus::found); }));
    EXPECT_GE (NetworkDiscovery::discoveredDevices.copy().at ("AB12").announcements, 1u);
    discovery.setInterest (NetworkDiscovery::Interest::none);
}
} // namespace px3test
