// The built bundle in a host, with units on the virtual HID bus: the bundle's hidapi calls bind to
// the bus this program exports, so plugging and unplugging here is what the instance sees.
#include "HostedInstance.h"
#include "VirtualHidBus.h"

namespace
{
using px3sim::Bytes;
using px3sim::VirtualHidBus;

bool isStateReport (const Bytes& r) { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; }

class UsbHost : public ::testing::Test
{
protected:
    void SetUp() override { px3host::removeSettings(); }
    void TearDown() override { VirtualHidBus::instance().unplugAll(); }
};
} // namespace

TEST_F (UsbHost, TheBundleTalksToTheVirtualBus)
{
    const auto initsBefore = VirtualHidBus::instance().initCalls();
    auto instance = px3host::load();
    ASSERT_NE (instance, nullptr);
    EXPECT_GT (VirtualHidBus::instance().initCalls(), initsBefore) << "hid_init did not bind to the bus";
}

TEST_F (UsbHost, ARestoredProjectOpensItsUnitAndPluggingFollowsIt)
{
    auto unit = VirtualHidBus::instance().plug ({ "PX3-0100" });
    auto instance = px3host::load();
    ASSERT_NE (instance, nullptr);

    px3host::restore (*instance, px3host::projectNaming ("PX3-0100", true));
    ASSERT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5)));
    EXPECT_EQ (unit->openHandles(), 1);
    EXPECT_EQ (px3host::savedDevice (*instance).second, "on");

    // Unplugged, and not on the network: closed on the next detection.
    VirtualHidBus::instance().unplug (unit);
    EXPECT_TRUE (px3test::waitUntil ([&] { return unit->openHandles() == 0; }, std::chrono::seconds (3)));

    // Plugged in again: the current unit opens within about a second.
    auto again = VirtualHidBus::instance().plug ({ "PX3-0100" });
    EXPECT_TRUE (again->waitForReport (isStateReport, std::chrono::seconds (3)));
    EXPECT_EQ (again->openHandles(), 1);
}

TEST_F (UsbHost, AutomationReachesTheUsbUnit)
{
    auto unit = VirtualHidBus::instance().plug ({ "PX3-0101" });
    auto instance = px3host::load();
    ASSERT_NE (instance, nullptr);
    px3host::restore (*instance, px3host::projectNaming ("PX3-0101", true));
    ASSERT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5)));

    instance->getParameters()[1]->setValueNotifyingHost (33.0f / 40.0f); // 1 Input Gain, +13 dB
    px3host::runAudio (*instance);
    EXPECT_TRUE (px3test::waitUntil ([&] { return unit->model().image[6] == 33; }));
}

TEST_F (UsbHost, DeletingAConnectedInstanceClosesTheUnitAndItLoadsAgainAtOnce)
{
    auto unit = VirtualHidBus::instance().plug ({ "PX3-0102" });
    {
        auto instance = px3host::load();
        ASSERT_NE (instance, nullptr);
        px3host::restore (*instance, px3host::projectNaming ("PX3-0102", true));
        ASSERT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5)));
    }
    EXPECT_EQ (unit->openHandles(), 0);

    auto again = px3host::load();
    ASSERT_NE (again, nullptr);
    unit->clearWrittenReports();
    px3host::restore (*again, px3host::projectNaming ("PX3-0102", true));
    EXPECT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5)));
}
