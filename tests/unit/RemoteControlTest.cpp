#include "HardwareFixture.h"
#include "MessageThreadHold.h"

#include <thread>

using namespace px3test;
using namespace std::chrono_literals;

TEST_F (HardwareTest, ASetParameterWritesTheWholeImageWithThatOneByteChanged)
{
    auto unit = plug ("PX3-0001");
    open (unit);

    setParameter ("gain_input_right", 3.0f); // hardware 23
    Bytes report;
    ASSERT_TRUE (unit->waitForReport (isStateReport, 5s, &report));

    auto expected = currentImage();
    ASSERT_EQ (expected[23], 23);
    EXPECT_EQ (report[0], 0x04);
    EXPECT_EQ (report[1], 0x01);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ (report[(size_t) i + 2], expected[(size_t) i]) << "image byte " << i;
    for (size_t i = 37; i < 63; ++i)
        EXPECT_EQ (report[i], 0) << "report byte " << i;

    // A value reaching the processor goes into the image on its own (here Hi Gain, left: index 5);
    // one the unit holds already, as a host hands back, is not sent again.
    unit->clearWrittenReports();
    processor->parameterChanged ("gain_hi_left", 0.0f); // hardware 20, what the unit holds
    processor->parameterChanged ("gain_hi_left", 2.5f); // hardware 25
    ASSERT_TRUE (unit->waitForReport (isStateReport, 5s, &report));
    EXPECT_EQ (report[5 + 2], 25);
    EXPECT_EQ (unit->model().image[23], 23);
    sync (unit);
    EXPECT_EQ (unit->writtenReports().size(), 2u) << "one state report, then the sync";
}

TEST_F (HardwareTest, AFrontPanelChangeBecomesAParameterChangeThatIsNotEchoed)
{
    auto unit = plug ("PX3-0001");
    open (unit);

    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { starts += starting ? 1 : 0; }
        std::atomic<int> starts { 0 };
    } gestures;
    auto* gainLo = processor->getParameterState().getParameter ("gain_lo_left");
    gainLo->addListener (&gestures);

    unit->sendFrontPanelChange (3, 24);
    ASSERT_TRUE (waitUntil ([&] { return recorder.count ("gain_lo_left") == 1; }));
    EXPECT_FLOAT_EQ (valueOf ("gain_lo_left"), 2.0f);
    EXPECT_EQ (gestures.starts.load(), 1);

    sync (unit); // any echo would have been written before this
    for (const auto& r : unit->writtenReports())
        EXPECT_FALSE (isStateReport (r)) << "the reported value went back to the unit";

    // The same report again changes nothing; a later report on another control shows it was
    // handled. (The waits above have seen the first report through to the end.)
    unit->sendFrontPanelChange (3, 24);
    unit->sendFrontPanelChange (4, 22);
    ASSERT_TRUE (waitUntil ([&] { return recorder.count ("gain_mid_left") == 1; }));
    EXPECT_EQ (recorder.count ("gain_lo_left"), 1);
    EXPECT_EQ (gestures.starts.load(), 1);

    runOnMessageThread ([&] { gainLo->removeListener (&gestures); });
}

TEST_F (HardwareTest, TwoFrontPanelMovesThatTheMessageThreadMeetsLateAreNeitherEchoedNorUndone)
{
    auto unit = plug ("PX3-0001");
    open (unit);
    sync (unit);
    unit->clearWrittenReports();

    // The message thread lingers between setting the two values, as a busy host's does, so that
    // the worker runs in between. (A parameter calls its latest listener first: this one sleeps
    // before the second value is forwarded.)
    struct SlowListener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override
        {
            if (++calls == 2)
                std::this_thread::sleep_for (100ms);
        }
        void parameterGestureChanged (int, bool) override {}
        int calls = 0;
    } slow;
    auto* gainLo = processor->getParameterState().getParameter ("gain_lo_left");
    runOnMessageThread ([&] { gainLo->addListener (&slow); });

    // Both reports reach the worker while the message thread is busy: when it sets the first value,
    // the unit holds the second already, and sending the first back would undo the user's move.
    px3::whileMessageThreadIsHeld ([&]
    {
        unit->sendFrontPanelChange (3, 24);
        unit->sendFrontPanelChange (3, 26);
        EXPECT_TRUE (waitUntil ([&] { return unit->pendingInputReports() == 0; })) << "the worker did not read the reports";
    });

    ASSERT_TRUE (waitUntil ([&] { return valueOf ("gain_lo_left") == 3.0f; }));
    sync (unit); // any echo would have been written before this
    for (const auto& r : unit->writtenReports())
        EXPECT_FALSE (isStateReport (r)) << "a reported value went back to the unit";
    EXPECT_EQ (unit->model().image[3], 26);

    runOnMessageThread ([&] { gainLo->removeListener (&slow); });
}

TEST_F (HardwareTestOnManualClock, AFrontPanelValueTheHostHandsBackAfterANewerOneIsNotSentAndTheParameterGetsTheNewerOne)
{
    auto unit = plug ("PX3-0001");
    open (unit);
    turnLowGainOnTheUnitTwice (unit);

    // A VST3 host hands every value the plug-in reported back to it with the audio: here +2 dB
    // arrives after +3 dB.
    auto* gainLo = processor->getParameterState().getParameter ("gain_lo_left");
    const auto fromTheHost = [gainLo] (float decibels) {
        std::thread audio ([=] { gainLo->setValueNotifyingHost (gainLo->convertTo0to1 (decibels)); });
        audio.join();
    };
    fromTheHost (2.0f);

    EXPECT_TRUE (waitUntil ([&] { return valueOf ("gain_lo_left") == 3.0f; })) << "the parameter gets the unit's value again";
    sync (unit);
    for (const auto& r : unit->writtenReports())
        EXPECT_FALSE (isStateReport (r)) << "the older value went back to the unit";
    EXPECT_EQ (unit->model().image[3], 26);

    // Once the front panel has been still for longer than the hold, the same value from the host
    // is a change like any other.
    clock.advance (RecentUnitValues::holdMs + 1);
    fromTheHost (2.0f);
    EXPECT_TRUE (waitUntil ([&] { return unit->model().image[3] == 24; }));
    EXPECT_FLOAT_EQ (valueOf ("gain_lo_left"), 2.0f);
}

TEST_F (HardwareTestOnManualClock, AUsersMoveBackToAnOlderFrontPanelValueIsSentAtOnce)
{
    auto unit = plug ("PX3-0001");
    open (unit);
    turnLowGainOnTheUnitTwice (unit);

    // The user drags the control back to +2 dB in the window while the unit's +2 dB is still
    // held as a value the host may hand back: the clock stands still, so only the gesture tells
    // the two apart.
    auto* gainLo = processor->getParameterState().getParameter ("gain_lo_left");
    runOnMessageThread ([gainLo]
    {
        gainLo->beginChangeGesture();
        gainLo->setValueNotifyingHost (gainLo->convertTo0to1 (2.0f));
        gainLo->endChangeGesture();
    });

    EXPECT_TRUE (unit->waitForReport ([] (const Bytes& r) { return isStateReport (r) && r[3 + 2] == 24; }, 5s));
    EXPECT_EQ (unit->model().image[3], 24);
    sync (unit);
    settle();
    EXPECT_FLOAT_EQ (valueOf ("gain_lo_left"), 2.0f) << "the parameter was set back to the unit's older value";
}

TEST_F (HardwareTest, InStereoARightChannelReportSetsTheLeftControl)
{
    auto unit = plug ("PX3-0001");
    open (unit);
    setParameter ("mode", 1.0f);
    sync (unit);
    unit->clearWrittenReports();

    unit->sendFrontPanelChange (20, 30); // gain_lo_right
    ASSERT_TRUE (waitUntil ([&] { return recorder.count ("gain_lo_left") == 1; }));
    EXPECT_FLOAT_EQ (valueOf ("gain_lo_left"), 5.0f);
    EXPECT_FLOAT_EQ (valueOf ("gain_lo_right"), 0.0f);

    // The ignore entry is for the left index, so the forwarded left change is not sent back.
    sync (unit, 78);
    for (const auto& r : unit->writtenReports())
        EXPECT_FALSE (isStateReport (r));
}

TEST_F (HardwareTest, AModeReportCopiesTheLeftChannelToTheRightBeforeTheModeIsSet)
{
    auto unit = plug ("PX3-0001");
    open (unit);
    setParameter ("gain_lo_left", 4.0f);
    setParameter ("lo_left", 206.0f);

    unit->sendFrontPanelChange (34, 1);
    ASSERT_TRUE (waitUntil ([&] { return recorder.count ("mode") == 1; }));
    drainMessageThread();

    const auto changes = recorder.all();
    const auto position = [&] (const juce::String& id)
    {
        for (size_t i = 0; i < changes.size(); ++i)
            if (changes[i].first == id)
                return (int) i;
        return -1;
    };

    EXPECT_FLOAT_EQ (valueOf ("gain_lo_right"), 4.0f);
    EXPECT_FLOAT_EQ (valueOf ("lo_right"), 206.0f);
    EXPECT_FLOAT_EQ (valueOf ("mode"), 1.0f);
    ASSERT_GE (position ("gain_lo_right"), 0);
    EXPECT_LT (position ("gain_lo_right"), position ("mode"));
    EXPECT_LT (position ("lo_right"), position ("mode"));
}

TEST_F (HardwareTest, ReportsOutsideAControlsRangeChangeNothing)
{
    auto unit = plug ("PX3-0001");
    open (unit);

    const struct { int index, value; } malformed[] {
        { 0, 41 }, { 0, 255 }, { 9, 41 }, { 10, 41 }, { 3, 200 }, { 34, 3 }, { 34, 255 }, { 35, 1 }, { 255, 0 },
    };
    for (const auto& m : malformed)
        unit->sendFrontPanelChange ((std::uint8_t) m.index, (std::uint8_t) m.value);

    unit->sendInputReport ({ 0x01, 3, 30 });           // an answer-shaped report is no control change
    unit->sendFrontPanelChange (7, 25);                 // the last, valid one
    ASSERT_TRUE (waitUntil ([&] { return recorder.count ("gain_output_left") == 1; }));
    drainMessageThread();
    EXPECT_EQ (recorder.all().size(), 1u);
    EXPECT_FLOAT_EQ (valueOf ("gain_output_left"), 5.0f);
}

TEST_F (HardwareTest, OpeningReadsTheUnitsSettingsVersionAndKeepsADifferentStateAsPulled)
{
    auto unit = plug ("PX3-0001");
    unit->editModel ([] (px3sim::UnitModel& m)
    {
        m.firmware = { 1, 0, 7 };
        m.image[3] = 24;   // gain_lo_left +2 dB on the unit
        m.image[37] = 200;
        const std::uint8_t net[] { 192, 168, 0, 7, 255, 255, 255, 0, 192, 168, 0, 1, 0, 0x1C, 0xC0, 0x5A, 0x0B, 0xFF };
        std::copy (std::begin (net), std::end (net), m.image.begin() + 43);
    });

    open (unit);
    EXPECT_EQ (remote->getFirmwareVersion().toString(), "1.0.7");
    EXPECT_TRUE (remote->isHidOpen());
    EXPECT_EQ (unit->openHandles(), 1);
    {
        const auto hw = remote->getHardwareParameters();
        EXPECT_EQ (hw.brightness, 200);
        EXPECT_EQ (hw.network.ipAddress, "192.168.0.7");
        EXPECT_EQ (hw.network.subnetMask, "255.255.255.0");
        EXPECT_EQ (hw.network.gateway, "192.168.0.1");
        EXPECT_EQ (hw.network.macAddress, "0:1c:c0:5a:b:ff");
    }

    // The plug-in's settings won: the unit now holds them.
    EXPECT_EQ (unit->model().image[3], 20);
    EXPECT_FLOAT_EQ (valueOf ("gain_lo_left"), 0.0f);

    // Restoring takes the unit's settings as they were when it was opened.
    remote->restorePulledState();
    ASSERT_TRUE (waitUntil ([&] { return recorder.count ("gain_lo_left") == 1; }));
    EXPECT_FLOAT_EQ (valueOf ("gain_lo_left"), 2.0f);
    ASSERT_TRUE (unit->waitForReport ([] (const Bytes& r) { return isStateReport (r) && r[3 + 2] == 24; }, 5s));
}

TEST_F (HardwareTest, VersionExchange)
{
    // A control change arriving ahead of the answer is not taken for the version.
    auto unit = plug ("PX3-0001");
    unit->editModel ([] (px3sim::UnitModel& m) { m.firmware = { 1, 0, 4 }; });
    unit->setWriteObserver ([&] (const Bytes& r)
    {
        if (r == Bytes { 0x02, 0xFF, 0xEE })
            unit->sendInputReport ({ 0x02, 5, 20 });
    });
    open (unit);
    EXPECT_EQ (remote->getFirmwareVersion().toString(), "1.0.4");
    EXPECT_TRUE (remote->getFirmwareVersion().isCompatible());

    // A unit that does not answer reports no version; closing forgets it.
    auto silent = plug ("PX3-0002");
    silent->setSilent (true);
    remote->closeUsb();
    open (silent);
    EXPECT_FALSE (remote->getFirmwareVersion().isKnown());
    EXPECT_TRUE (remote->isHidOpen());
    EXPECT_EQ (unit->openHandles(), 0);
}

TEST_F (HardwareTest, OfTwoUnitsWithOneSerialTheOneThatOpensIsUsed)
{
    auto first = plug ("PX3-TWIN", 1);
    auto second = plug ("PX3-TWIN", 2);
    first->setRefusesToOpen (true);
    second->editModel ([] (px3sim::UnitModel& m) { m.image[37] = 123; });

    open (second);
    EXPECT_EQ (second->openHandles(), 1);
    EXPECT_EQ (first->openHandles(), 0);
    EXPECT_EQ (remote->getHardwareParameters().brightness, 123);
}

TEST_F (HardwareTest, AnOpenForAnAbsentSerialLeavesTheOpenUnitOpen)
{
    EXPECT_TRUE (remote->getUsbDevices().isEmpty());

    // The list is enumerated for the whole process on a thread of its own.
    auto unit = plug ("PX3-0001");
    EXPECT_TRUE (waitUntil ([&] { return remote->getUsbDevices() == juce::StringArray ("PX3-0001"); }));
    open (unit);

    remote->openUsb ("NOT-THERE");
    remote->openUsb ({});
    sync (unit);
    EXPECT_TRUE (remote->isHidOpen());
    EXPECT_EQ (unit->openHandles(), 1);
}

TEST_F (HardwareTest, NetworkSettingsReachAUsbUnitAsOneReport)
{
    auto unit = plug ("PX3-0001");
    open (unit);

    // Address, MAC, mask, gateway.
    remote->setNetworkSettings ({ "192.168.1.20", "00:00:00:00:00:00", "255.255.255", "Automatic" }); // three-part mask
    remote->setNetworkSettings ({ "192.168.1.20", "0A:1B:2C:3D:4E", "255.255.255.0", "Automatic" });   // five-part MAC
    remote->setNetworkSettings ({ "192.168.1.20", "0A:1B:2C:3D:4E:5F", "255.255.255.0", "Automatic" });
    sync (unit);

    const Bytes expected { 0x04, 0x03, 0xC0, 0xA8, 0x01, 0x14, 0xFF, 0xFF, 0xFF, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F };
    const auto written = unit->writtenReports();
    ASSERT_EQ (std::count_if (written.begin(), written.end(), [] (const Bytes& r) { return r[0] == 0x04; }), 1);
    EXPECT_EQ (written.front(), expected);
    EXPECT_EQ (unit->model().image[43], 192);
    EXPECT_EQ (unit->model().image[60], 0x5F);
}

TEST_F (HardwareTest, AnUnpluggedUnitFailsQuietlyUntilItIsClosed)
{
    auto unit = plug ("PX3-0001");
    open (unit);

    px3sim::VirtualHidBus::instance().unplug (unit);
    setParameter ("gain_input_left", 5.0f);
    remote->setBrightness (10);
    // A quiet spell, to assert below that nothing happened in it: the worker polls the dead handle
    // meanwhile, and must neither close it nor write through it.
    std::this_thread::sleep_for (50ms);

    EXPECT_TRUE (remote->isHidOpen());
    EXPECT_TRUE (waitUntil ([&] { return remote->getUsbDevices().isEmpty(); }));
    EXPECT_TRUE (unit->writtenReports().empty());

    remote->closeUsb();
    ASSERT_TRUE (waitUntil ([&] { return ! remote->isHidOpen(); }));
    EXPECT_EQ (unit->openHandles(), 0);
    EXPECT_EQ (px3sim::VirtualHidBus::instance().staleHandleUses(), 0);
}

TEST_F (HardwareTest, TheEngineStopsWithinItsWaitInEverySituation)
{
    const auto timeDestruction = [this]
    {
        const auto start = std::chrono::steady_clock::now();
        destroyEngine();
        return std::chrono::steady_clock::now() - start;
    };

    // Nothing open: the worker sleeps until woken.
    EXPECT_LT (timeDestruction(), 1000ms);

    // A unit open and polled.
    SetUp();
    auto unit = plug ("PX3-0001");
    open (unit);
    EXPECT_LT (timeDestruction(), 1000ms);
    EXPECT_EQ (unit->openHandles(), 0);

    // In the middle of opening silent units that share one serial: each attempt waits for an answer.
    SetUp();
    std::vector<std::shared_ptr<px3sim::SimulatedUsbUnit>> silent;
    for (std::uint16_t productId = 1; productId <= 8; ++productId)
    {
        silent.push_back (plug ("PX3-MUTE", productId));
        silent.back()->setSilent (true);
    }
    remote->openUsb ("PX3-MUTE");
    ASSERT_TRUE (silent.front()->waitForReport ([] (const Bytes& r) { return r.size() == 3 && r[1] == 0xFF; }, 5s));
    EXPECT_LT (timeDestruction(), 1000ms);
    for (auto& s : silent)
        EXPECT_EQ (s->openHandles(), 0);
    EXPECT_EQ (px3sim::VirtualHidBus::instance().staleHandleUses(), 0);

    // TearDown needs an engine to destroy.
    SetUp();
}

TEST_F (HardwareTest, RefreshingTheDeviceListWhileTheWorkerOpensIsSafe)
{
    auto a = plug ("PX3-A");
    auto b = plug ("PX3-B");
    std::atomic<bool> done { false };
    std::thread refresher ([&]
    {
        while (! done)
        {
            remote->getUsbDevices();
            remote->isHidOpen();
            remote->getFirmwareVersion();
        }
    });

    // Each close waits for the unit's reader to come out of its read (at most 100 ms).
    for (int i = 0; i < 20; ++i)
    {
        remote->openUsb (i % 2 == 0 ? "PX3-A" : "PX3-B");
        remote->sendState();
    }
    sync (b);
    done = true;
    refresher.join();

    EXPECT_EQ (a->openHandles(), 0);
    EXPECT_EQ (b->openHandles(), 1);
    EXPECT_EQ (px3sim::VirtualHidBus::instance().staleHandleUses(), 0);
}

TEST_F (HardwareTestOnManualClock, PresenceReportsAndTheBrightnessBecomeSetControlReports)
{
    auto unit = plug ("PX3-0001");
    open (unit);

    // The brightness is carried out at once; the presence reports fall due on the worker's turn
    // that carries it out.
    clock.advance (RemoteControl::presenceIntervalMs);
    remote->setBrightness (127.9);
    ASSERT_TRUE (unit->waitForReport ([] (const Bytes& r) { return isSetControl (r, 40, 1); }, 5s));
    const auto written = unit->writtenReports();
    ASSERT_EQ (written.size(), 3u);
    EXPECT_TRUE (isSetControl (written[0], 37, 127));
    EXPECT_TRUE (isSetControl (written[1], 38, 1));
    EXPECT_EQ (unit->model().presenceReports, 2);
    EXPECT_EQ (remote->getHardwareParameters().brightness, 127);
}

TEST_F (HardwareTest, NetworkRecordsWriteNothingToAUsbUnit)
{
    auto unit = plug ("PX3-0001");
    open (unit);

    // A serial number discovery has not seen opens nothing. (Opening a unit by its address
    // contacts it and closes the USB unit; the network tests cover that, in namespaces of their own.)
    remote->openNetwork ("PX3-NET");
    remote->closeNetwork();
    sync (unit);

    EXPECT_EQ (unit->writtenReports().size(), 1u); // the sync report alone
    EXPECT_TRUE (remote->isHidOpen());
    EXPECT_FALSE (remote->isNetworkConnected());
}
