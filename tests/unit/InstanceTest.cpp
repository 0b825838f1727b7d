// One whole instance, as a host has it: the processor with its own hardware link and device
// manager, driving a simulated unit on the virtual HID bus.
#include "HardwareFixture.h"

#include <thread>

namespace px3test
{
namespace
{
// Builds a default processor, with its own link and device manager, on the message thread.
// TearDown destroys it there and unplugs every simulated unit, so the next test starts with an
// empty bus.
class Instance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runOnMessageThread ([this] { processor = std::make_unique<AudioPluginAudioProcessor>(); });
    }

    void TearDown() override
    {
        runOnMessageThread ([this] { processor.reset(); });
        px3sim::VirtualHidBus::instance().unplugAll();
    }

    // The unit must first appear in the remote control's USB list, or detectDevices could miss it.
    // The connection is then queued on the message thread. The first state report shows the unit
    // was opened, and clearing the record leaves later checks seeing only new reports.
    std::shared_ptr<px3sim::SimulatedUsbUnit> connect (const std::string& serial)
    {
        auto unit = px3sim::VirtualHidBus::instance().plug ({ serial });
        EXPECT_TRUE (waitUntil ([&] { return processor->getRemoteControl().getUsbDevices().contains (juce::String (serial)); }))
            << "the process's USB list never showed the unit";
        bool queued = false;
        runOnMessageThread ([&]
        {
            processor->getDeviceManager().detectDevices();
            queued = processor->getDeviceManager().connectToDevice (juce::String (serial));
        });
        EXPECT_TRUE (queued);
        EXPECT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5)));
        unit->clearWrittenReports();
        return unit;
    }

    // Reports reach the unit in order, so once this brightness change (control 37) arrives, every
    // earlier change has been carried out. Callers pass a fresh value each time so an older marker
    // cannot match.
    void sync (const std::shared_ptr<px3sim::SimulatedUsbUnit>& unit, int brightness)
    {
        processor->getRemoteControl().setBrightness (brightness);
        ASSERT_TRUE (unit->waitForReport ([=] (const Bytes& r) { return isSetControl (r, 37, brightness); },
                                          std::chrono::seconds (5)));
    }

    void set (const juce::String& id, float realValue)
    {
        runOnMessageThread ([&]
        {
            auto* p = processor->getParameterState().getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        });
    }

    // A state block of this instance naming a unit.
    juce::MemoryBlock blockNaming (const juce::String& deviceName, const juce::String& autoConnect)
    {
        // The instance's own current state is re-encoded with only the DEVICE element's two
        // attributes changed. The saved state is expected to contain a DEVICE element.
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        auto* device = xml->getChildByName ("DEVICE");
        device->setAttribute ("device_name", deviceName);
        device->setAttribute ("auto_connect", autoConnect);
        juce::MemoryBlock out;
        juce::AudioProcessor::copyXmlToBinary (*xml, out);
        return out;
    }

    static std::unique_ptr<juce::XmlElement> deviceOf (const juce::MemoryBlock& block)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        // Returns a copy of the DEVICE element, or null when the block does not decode.
        return xml != nullptr ? std::make_unique<juce::XmlElement> (*xml->getChildByName ("DEVICE")) : nullptr;
    }

    std::unique_ptr<AudioPluginAudioProcessor> processor;
};

// Reads the image byte at index from the last state report the unit was sent, or -1 if none was
// sent. The +2 skips the two header bytes.
int stateReportByte (const std::shared_ptr<px3sim::SimulatedUsbUnit>& unit, int index)
{
    int value = -1;
    for (const auto& r : unit->writtenReports())
        if (isStateReport (r))
            value = r[(size_t) index + 2];
    return value;
}
} // namespace

// In stereo (mode 1), a right-channel change sends no state report while a left-channel change
// does; in Dual Mono (0) and Mid Side (2), the right channel is sent.
TEST_F (Instance, InStereoOnlyTheLeftChannelAndTheModeReachTheUnit)
{
    auto unit = connect ("PX3-0001");

    const struct { float mode; const char* id; bool sent; } cases[] {
        { 1.0f, "gain_input_right", false },
        { 1.0f, "gain_input_left", true },
        { 0.0f, "gain_input_right", true },  // Dual Mono
        { 2.0f, "gain_input_right", true },  // Mid Side
    };

    int brightness = 10;
    float gain = -10.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " in mode " + juce::String (c.mode));
        set ("mode", c.mode);
        sync (unit, ++brightness);
        // Image byte 34 is the last byte a state report carries and holds the mode.
        EXPECT_EQ (unit->model().image[34], (int) c.mode) << "the mode itself is sent";
        unit->clearWrittenReports();

        // Gain steps through -8, -6, -4 and -2, so every set is a real change.
        set (c.id, gain += 2.0f);
        sync (unit, ++brightness);

        const auto index = ParameterGenerator::parameterMap.at (c.id).hardwareIndex;
        EXPECT_EQ (stateReportByte (unit, index) != -1, c.sent);
    }
}

TEST_F (Instance, ARestoreFromAHostThreadPutsBackTheParametersAtOnceAndThenConnectsTheUnit)
{
    px3sim::VirtualHidBus::instance().plug ({ "PX3-0002" });
    set ("gain_lo_left", 6.0f);
    const auto block = blockNaming ("PX3-0002", "on");
    // The gain is reset after saving so that the restore has something to put back.
    set ("gain_lo_left", 0.0f);

    // The host's own thread, as hosts restore projects.
    std::thread host ([&] { processor->setStateInformation (block.getData(), (int) block.getSize()); });
    host.join();

    auto* p = processor->getParameterState().getParameter ("gain_lo_left");
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), 6.0f);

    // The restore sets the parameters at once on the host thread, while the connection comes
    // later. Draining lets the device manager's queued work finish before its current device is
    // read.
    EXPECT_TRUE (waitUntil ([&] { return processor->getRemoteControl().isHidOpen(); }));
    drainMessageThread();
    EXPECT_EQ (processor->getDeviceManager().getCurrentDevice(), "PX3-0002");

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    const auto device = deviceOf (saved);
    EXPECT_EQ (device->getStringAttribute ("device_name"), "PX3-0002");
    EXPECT_EQ (device->getStringAttribute ("auto_connect"), "on");
}

TEST_F (Instance, AProjectSavedBeforeTheRestoredUnitWasHandedOverStillNamesIt)
{
    const auto block = blockNaming ("PX3-0003", "on");

    // Saved on the message thread before it can run the hand-over queued from the host's thread.
    juce::MemoryBlock saved;
    // Holding the message thread inside this call keeps the queued hand-over from running before
    // getStateInformation, yet the saved state must still name the unit.
    runOnMessageThread ([&]
    {
        std::thread host ([&] { processor->setStateInformation (block.getData(), (int) block.getSize()); });
        host.join();
        processor->getStateInformation (saved);
    });

    const auto device = deviceOf (saved);
    EXPECT_EQ (device->getStringAttribute ("device_name"), "PX3-0003");
    EXPECT_EQ (device->getStringAttribute ("auto_connect"), "on");

    drainMessageThread();
    EXPECT_EQ (processor->getDeviceManager().getCurrentDevice(), "PX3-0003");
    // PX3-0003 was never plugged, so after the hand-over it is current but reported missing.
    EXPECT_TRUE (processor->getDeviceManager().isCurrentDeviceMissing()) << "listed, not reachable";
}

TEST_F (Instance, TheOpenUnitHearsThatAPluginIsAttachedEveryTwoSeconds)
{
    auto unit = connect ("PX3-0004");
    const auto before = unit->model().presenceReports;

    // After connecting, the unit receives control 38 and control 40, each set to 1, and its
    // presence count grows by at least four within six seconds.
    EXPECT_TRUE (unit->waitForReport ([] (const Bytes& r) { return isSetControl (r, 38, 1); }, std::chrono::seconds (5)));
    EXPECT_TRUE (unit->waitForReport ([] (const Bytes& r) { return isSetControl (r, 40, 1); }, std::chrono::seconds (5)));
    EXPECT_TRUE (waitUntil ([&] { return unit->model().presenceReports >= before + 4; }, std::chrono::seconds (6)))
        << "two reports every two seconds";
}

TEST_F (Instance, PluggingAndUnpluggingTheCurrentUnitAreFollowedByTheTimer)
{
    // The unit is made current before it is plugged in; the timer then opens it when it appears
    // and closes it when it is unplugged, each within four seconds.
    runOnMessageThread ([&] { processor->getDeviceManager().loadState ("PX3-0005", false); });

    auto unit = px3sim::VirtualHidBus::instance().plug ({ "PX3-0005" });
    ASSERT_TRUE (waitUntil ([&] { return processor->getRemoteControl().isHidOpen(); }, std::chrono::seconds (4)));
    EXPECT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (2)));

    px3sim::VirtualHidBus::instance().unplug (unit);
    EXPECT_TRUE (waitUntil ([&] { return ! processor->getRemoteControl().isHidOpen(); }, std::chrono::seconds (4)));
}

TEST_F (Instance, DeletingAConnectedInstanceQueuesTheCloseAndReturns)
{
    auto unit = connect ("PX3-0006");
    runOnMessageThread ([&] { processor.reset(); });
    // Once the reset returns, the unit has no open handle left.
    EXPECT_EQ (unit->openHandles(), 0);
}
} // namespace px3test
