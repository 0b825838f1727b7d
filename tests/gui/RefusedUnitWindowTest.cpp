// The window of a real plug-in instance whose USB unit is listed but does not open (no permission
// to its hidraw node, or busy in another program): the status line and the device list say why,
// the instance stops trying, and the user's choice tries again.
#include "PluginWithWindow.h"
#include "Rendering.h"
#include "VirtualHidBus.h"
#include "WindowFixture.h"

#include <cerrno>
#include <thread>

namespace px3test
{
namespace
{
using px3sim::VirtualHidBus;

juce::String nameTooltip (AudioPluginAudioProcessorEditor& e, const juce::String& serialNumber)
{
    auto& list = e.getSettingsTab().getDeviceList();
    for (int row = 0; row < list.getDevices().size(); ++row)
        if (list.getDevices().getReference (row).deviceId == serialNumber)
            return list.getCellTooltip (row, DeviceListComponent::nameColumn);
    return "(not listed)";
}

class RefusedUnitWindow : public ::testing::Test
{
protected:
    void SetUp() override { writeComputerSettings (false, { { "PX3C3001", "Studio C Rack" } }); }
    void TearDown() override
    {
        VirtualHidBus::instance().unplugAll();
        writeComputerSettings (false); // the custom name goes: later tests start without it
    }
};
} // namespace

TEST_F (RefusedUnitWindow, TheStatusLineAndTheDeviceListSayWhyTheUnitDoesNotOpenUntilItDoes)
{

    const struct
    {
        int error;
        const char* status;
        const char* name;
        const char* tooltip;
        const char* snapshot;
    } cases[] {
        { EACCES, "Info: Not connected: no permission to open the unit (install 70-pellaro-px3.rules, see the README)",
          "Studio C Rack (no access)", "No permission to open this unit over USB: install 70-pellaro-px3.rules (see the README)",
          "window_settings_unit_no_permission.png" },
        { EBUSY, "Info: Not connected: the unit is busy in another program", "Studio C Rack (busy)",
          "Another program has this unit open over USB", "window_unit_busy.png" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        PluginWithWindow plugin;
        auto unit = VirtualHidBus::instance().plug ({ "PX3C3001" });
        unit->editModel ([] (px3sim::UnitModel& m) { m.firmware = firmwareCases[0].firmware; });
        unit->setOpenError (c.error);

        plugin.choose ("Studio C Rack");
        plugin.expectStatusLine ({ c.status, 0xFF7F7F7F });
        EXPECT_TRUE (plugin.waitForWindow ([&] (auto& e) {
            return PluginWithWindow::cell (e, "PX3C3001", DeviceListComponent::nameColumn) == c.name;
        }));

        // A quiet spell of two or more once-a-second detections, which no window shows: none of
        // them may try the unit again.
        std::this_thread::sleep_for (std::chrono::milliseconds (2500));
        EXPECT_EQ (unit->openAttempts(), 1);

        plugin.inWindow ([&] (auto& e) {
            EXPECT_EQ (nameTooltip (e, "PX3C3001"), c.tooltip);
            EXPECT_EQ (PluginWithWindow::cell (e, "PX3C3001", DeviceListComponent::usbColumn), "Yes");
            EXPECT_FALSE (e.getDeviceSelector().getConnectButton().getToggleState());

            if (c.error == EACCES)
            {
                e.getTabs().setCurrentTabIndex (1);
                e.getSettingsTab().getDeviceList().timerCallback();
            }
            EXPECT_TRUE (rendering::writePng (rendering::render (e), c.snapshot));
        });

        // The unit may be opened now; the user asks for it with the connect button.
        unit->setOpenError (0);
        plugin.inWindow ([] (auto& e) { e.getDeviceSelector().getConnectButton().triggerClick(); });
        plugin.expectStatusLine (firmwareCases[0].line);
        EXPECT_TRUE (plugin.waitForWindow ([] (auto& e) {
            return PluginWithWindow::cell (e, "PX3C3001", DeviceListComponent::nameColumn) == "Studio C Rack"
                && nameTooltip (e, "PX3C3001").isEmpty();
        }));
        EXPECT_EQ (unit->openAttempts(), 2);
        EXPECT_EQ (unit->openHandles(), 1);

        VirtualHidBus::instance().unplugAll();
    }
}
// Every reason, with the device manager stood in for: the texts, and that the unit's use by another
// instance, which is what the user can act on first, is told before it.
TEST (RefusedUnitTexts, EachReasonHasItsStatusLineItsNoteAndItsTooltip)
{
    const struct
    {
        UsbOpenFailure failure;
        UnitUse use;
        const char* status;
        const char* name;
        const char* tooltip;
    } cases[] {
        { UsbOpenFailure::noPermission, UnitUse::free, "Info: Not connected: no permission to open the unit (install 70-pellaro-px3.rules, see the README)",
          "(no access)", "No permission to open this unit over USB: install 70-pellaro-px3.rules (see the README)" },
        { UsbOpenFailure::busy, UnitUse::free, "Info: Not connected: the unit is busy in another program", "(busy)",
          "Another program has this unit open over USB" },
        { UsbOpenFailure::other, UnitUse::free, "Info: Not connected: the unit could not be opened", "(cannot open)",
          "This unit could not be opened over USB" },
        { UsbOpenFailure::busy, UnitUse::anotherProgram, "Info: Not connected: Pellaro PX3 Control in another program uses this unit",
          "(in use)", "Pellaro PX3 Control in another program uses this unit" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        WindowOnMessageThread window;
        auto& w = *window;
        runOnMessageThread ([&] {
            HardwareDeviceInfo info;
            info.usb = true;
            info.use = c.use;
            info.openFailure = c.failure;
            w.devices.devices["PX3C3002"] = info;
            w.devices.current = "PX3C3002";
            w.tick();
            EXPECT_EQ (w.editor->getStatusLabel().getText(), c.status);

            auto& list = w.editor->getSettingsTab().getDeviceList();
            list.timerCallback();
            EXPECT_EQ (list.getCellText (0, DeviceListComponent::nameColumn), c.name);
            EXPECT_EQ (list.getCellTooltip (0, DeviceListComponent::nameColumn), c.tooltip);
        });
    }
}
} // namespace px3test
