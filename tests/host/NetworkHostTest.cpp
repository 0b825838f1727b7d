// Instances of the built bundle with units on the network: connecting a restored project,
// automation, front-panel changes, presence reports, two units at once, deletion, and a unit that
// is on USB and the network at once.
#include "NetworkHostFixture.h"
#include "VirtualHidBus.h"

using namespace px3host;

namespace
{
bool isUsbStateReport (const px3sim::Bytes& r) { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; }
} // namespace

TEST_F (NetworkHost, ARestoredProjectFindsAndConnectsItsUnitAndSendsTheFullState)
{
    auto unit = startUnit ("AB12", PrivateLan::unitAddress);
    auto instance = loadConnectedTo ("AB12", *unit);
    ASSERT_NE (instance, nullptr);

    // The handshake came first; the state carries the instance's defaults (input gain 0 dB = 20).
    const auto all = datagrams (*unit);
    ASSERT_FALSE (all.empty());
    EXPECT_EQ (all.front(), (std::vector<int> { 0x27, 0x01 }));
    const auto state = std::find_if (all.begin(), all.end(), [] (const auto& d) { return d.size() == 78; });
    ASSERT_NE (state, all.end());
    EXPECT_EQ ((*state)[unitInputGainLeft], 20);

    const auto saved = px3host::savedDevice (*instance);
    EXPECT_EQ (saved.first, "AB12");
    EXPECT_EQ (saved.second, "on");
}

TEST_F (NetworkHost, AutomationReachesTheUnitConvertedAndStereoKeepsTheRightChannel)
{
    auto unit = startUnit ("AB12", PrivateLan::unitAddress);
    auto instance = loadConnectedTo ("AB12", *unit);
    ASSERT_NE (instance, nullptr);

    automate (*instance, hostInputGainLeft, 30.0f / 40.0f); // +10 dB
    EXPECT_FALSE (unit->waitForLine (datagramOf ({ unitInputGainLeft, 30 })).empty());

    automate (*instance, hostMode, 0.5f); // Stereo
    EXPECT_FALSE (unit->waitForLine (datagramOf ({ 34, 1 })).empty());

    unit->clearLines();
    automate (*instance, hostInputGainRight, 10.0f / 40.0f);
    automate (*instance, hostInputGainLeft, 12.0f / 40.0f);
    ASSERT_FALSE (unit->waitForLine (datagramOf ({ unitInputGainLeft, 12 })).empty());

    for (const auto& d : datagrams (*unit))
        EXPECT_FALSE (d.size() == 2 && d[0] == unitInputGainRight) << "a right-channel change was sent in Stereo";
}

TEST_F (NetworkHost, AFrontPanelChangeReachesTheHostInsideAGestureAndIsNotEchoed)
{
    auto unit = startUnit ("AB12", PrivateLan::unitAddress);
    auto instance = loadConnectedTo ("AB12", *unit);
    ASSERT_NE (instance, nullptr);
    px3host::ParameterWatcher watcher (*instance);
    unit->clearLines();

    unit->send ("set 3 24"); // Low Gain of the left channel to +2 dB
    ASSERT_TRUE (px3test::waitUntil ([&]
    {
        for (const auto& c : watcher.changes())
            if (c.index == hostGainLoLeft)
                return true;
        return false;
    }));

    for (const auto& c : watcher.changes())
        if (c.index == hostGainLoLeft)
        {
            EXPECT_TRUE (c.insideGesture);
            EXPECT_FLOAT_EQ (c.value, 0.6f);
        }

    // A later change reaches the unit; the front-panel value never came back before it.
    automate (*instance, hostInputGainLeft, 25.0f / 40.0f);
    ASSERT_FALSE (unit->waitForLine (datagramOf ({ unitInputGainLeft, 25 })).empty());
   #if ! PX3_THREAD_SANITIZER // echo suppression holds for 200 ms, less than a round trip can take under it
    for (const auto& d : datagrams (*unit))
        EXPECT_FALSE (d.size() == 2 && d[0] == unitGainLoLeft) << "echoed to the unit";
   #endif
}

TEST_F (NetworkHost, PresenceReportsArriveAboutEveryTwoSeconds)
{
    auto unit = startUnit ("AB12", PrivateLan::unitAddress);
    auto instance = loadConnectedTo ("AB12", *unit);
    ASSERT_NE (instance, nullptr);
    unit->clearLines();

    const auto start = std::chrono::steady_clock::now();
    ASSERT_FALSE (unit->waitForLine (datagramOf ({ 39, 0 })).empty());
    ASSERT_FALSE (unit->waitForLine (datagramOf ({ 41, 0 })).empty());
    unit->clearLines();
    ASSERT_FALSE (unit->waitForLine (datagramOf ({ 39, 0 })).empty());
    const auto period = std::chrono::steady_clock::now() - start;
    EXPECT_GT (period, std::chrono::milliseconds (1000)) << "reports come about every two seconds, not faster";
}

TEST_F (NetworkHost, TwoInstancesDriveTwoUnitsIndependently)
{
    ASSERT_TRUE (lan->addUnitAddress (PrivateLan::secondUnitAddress));
    auto first = startUnit ("AB12", PrivateLan::unitAddress);
    auto second = startUnit ("CD34", PrivateLan::secondUnitAddress);

    auto a = loadConnectedTo ("AB12", *first);
    auto b = loadConnectedTo ("CD34", *second);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    first->clearLines();
    second->clearLines();

    automate (*a, hostInputGainLeft, 5.0f / 40.0f);
    automate (*b, hostInputGainLeft, 35.0f / 40.0f);
    EXPECT_FALSE (first->waitForLine (datagramOf ({ unitInputGainLeft, 5 })).empty());
    EXPECT_FALSE (second->waitForLine (datagramOf ({ unitInputGainLeft, 35 })).empty());

    for (const auto& d : datagrams (*first))
        EXPECT_NE (d, (std::vector<int> { unitInputGainLeft, 35 }));
    for (const auto& d : datagrams (*second))
        EXPECT_NE (d, (std::vector<int> { unitInputGainLeft, 5 }));

    second->send ("set 3 30");
    px3host::ParameterWatcher watchA (*a);
    EXPECT_TRUE (px3test::waitUntil ([&] { return b->getParameters()[hostGainLoLeft]->getValue() > 0.7f; }));
    EXPECT_FLOAT_EQ (a->getParameters()[hostGainLoLeft]->getValue(), 0.5f);
}

TEST_F (NetworkHost, DeletingAnInstanceWhileConnectedOrConnectingReturnsAndItLoadsAgain)
{
    auto unit = startUnit ("AB12", PrivateLan::unitAddress);
    {
        auto instance = loadConnectedTo ("AB12", *unit);
        ASSERT_NE (instance, nullptr);
    }

    // A unit that never answers the handshake keeps the instance connecting for about 10 s.
    auto silent = std::make_unique<ChildProgram> (lan->onUnitSide ({ PX3_UNIT_EMULATOR, "--serial", "EF56",
                                                                      "--address", PrivateLan::unitAddress, "--answer", "none" }));
    unit.reset();
    ASSERT_FALSE (silent->waitForLineStarting ("ready").empty());
    {
        auto instance = px3host::load();
        ASSERT_NE (instance, nullptr);
        px3host::restore (*instance, px3host::projectNaming ("EF56", true));
        ASSERT_FALSE (silent->waitForLine (datagramOf ({ 0x27, 0x01 }), std::chrono::seconds (10)).empty());
    }

    auto again = px3host::load();
    EXPECT_NE (again, nullptr);
}

TEST_F (NetworkHost, AUnitOnUsbAndTheNetworkIsOpenedOverUsbAndFollowedToTheNetworkWhenUnplugged)
{
    auto network = startUnit ("AB12", PrivateLan::unitAddress);
    auto usb = px3sim::VirtualHidBus::instance().plug ({ "AB12" });

    auto instance = px3host::load();
    ASSERT_NE (instance, nullptr);
    px3host::restore (*instance, px3host::projectNaming ("AB12", true));

    // Found on both: USB is preferred.
    ASSERT_TRUE (usb->waitForReport (isUsbStateReport, std::chrono::seconds (10)));
    EXPECT_EQ (usb->openHandles(), 1);
    for (const auto& d : datagrams (*network))
        EXPECT_FALSE (d.size() == 78) << "the state went to the network copy as well";

    // Once discovery has found the network copy (the unit answered its query, and the next
    // once-a-second detection has seen the answer) an unplug moves the instance to the same unit
    // on the network, which gets the full state.
    // The bundle shows a host no sign of that detection, so the test gives it the answer's way
    // back and two detections' time. (Unplugged earlier, the instance would follow the unit to the
    // network all the same, by another path: AUnitUnpluggedBeforeItsNetworkCopyIsFound...)
    ASSERT_FALSE (network->waitForLineStarting ("query ", std::chrono::seconds (10)).empty());
    std::this_thread::sleep_for (std::chrono::seconds (3));
    px3sim::VirtualHidBus::instance().unplug (usb);
    EXPECT_FALSE (network->waitForLine (isFullState, std::chrono::seconds (10)).empty());
    EXPECT_EQ (usb->openHandles(), 0);
    EXPECT_EQ (px3host::savedDevice (*instance).first, "AB12");

    px3sim::VirtualHidBus::instance().unplugAll();
}
