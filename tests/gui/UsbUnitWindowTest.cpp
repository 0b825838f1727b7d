// The window of a real plug-in instance with units on the virtual HID bus: the status line, the
// device list and the selector follow units as they are plugged, chosen and unplugged.
#include "PluginWithWindow.h"
#include "VirtualHidBus.h"

namespace px3test
{
namespace
{
using px3sim::VirtualHidBus;

class UsbUnitWindow : public ::testing::Test
{
protected:
    void SetUp() override { writeComputerSettings (false, { { "PX3A1001", "Studio A Rack" }, { "PX3A1002", "px3a1002" } }); }
    void TearDown() override { VirtualHidBus::instance().unplugAll(); }

    static std::shared_ptr<px3sim::SimulatedUsbUnit> plug (const juce::String& serialNumber, px3sim::FirmwareNumbers firmware = {})
    {
        auto unit = VirtualHidBus::instance().plug ({ serialNumber.toStdString() });
        unit->editModel ([&] (px3sim::UnitModel& m) { m.firmware = firmware; });
        return unit;
    }

    static bool connectedOverUsb (AudioPluginAudioProcessorEditor& e, const juce::String& shownName)
    {
        auto& selector = e.getDeviceSelector();
        return selector.getDeviceCombo().getText() == shownName && selector.getConnectButton().getToggleState()
            && selector.getConnectionTypeLabel().isVisible() && selector.getConnectionTypeLabel().getText() == "USB"
            && ! selector.getUnavailableLabel().isVisible();
    }
};
} // namespace

TEST_F (UsbUnitWindow, StatusLineFollowsTheFirmwareOfTheChosenUnit)
{
    PluginWithWindow plugin;
    plugin.expectStatusLine (disconnectedLine);

    for (const auto& c : firmwareCases)
    {
        SCOPED_TRACE (c.version());
        const auto serialNumber = "PX3A" + juce::String (c.version()).removeCharacters (".");
        auto unit = plug (serialNumber, c.firmware);
        ASSERT_TRUE (plugin.waitForWindow ([&] (auto& e) { return PluginWithWindow::listed (e, serialNumber, "Yes", "No"); }));

        plugin.choose (serialNumber);
        plugin.expectStatusLine (c.line);
        EXPECT_TRUE (plugin.waitForWindow ([&] (auto& e) { return connectedOverUsb (e, serialNumber); }));

        // Pulled out: closed on the next detection, and the line says so.
        VirtualHidBus::instance().unplug (unit);
        plugin.expectStatusLine (disconnectedLine);
    }
}

TEST_F (UsbUnitWindow, DeviceListAndSelectorShowTheBusAndARestoredUnit)
{
    PluginWithWindow plugin;
    auto named = plug ("PX3A1001");
    auto other = plug ("PX3A1002");

    // A project naming a unit that is not plugged in.
    plugin.restoreProject ("PX3A0999", true);
    ASSERT_TRUE (plugin.waitForWindow ([] (auto& e) {
        return PluginWithWindow::listed (e, "PX3A0999", "No", "No") && PluginWithWindow::listed (e, "PX3A1001", "Yes", "No")
            && PluginWithWindow::listed (e, "PX3A1002", "Yes", "No") && e.getDeviceSelector().getUnavailableLabel().isVisible()
            && e.getDeviceSelector().getDeviceCombo().getNumItems() == 3; // the selector follows the list on a timer of its own
    }));

    plugin.inWindow ([] (auto& e) {
        EXPECT_EQ (PluginWithWindow::cell (e, "PX3A1001", DeviceListComponent::nameColumn), "Studio A Rack");
        EXPECT_EQ (PluginWithWindow::cell (e, "PX3A1002", DeviceListComponent::nameColumn), ""); // the id but for case
        EXPECT_EQ (e.getSettingsTab().getDeviceList().getNumRows(), 3);

        auto& selector = e.getDeviceSelector();
        auto& combo = selector.getDeviceCombo();
        EXPECT_EQ (combo.getText(), "PX3A0999");
        EXPECT_EQ (combo.findColour (juce::ComboBox::textColourId), selector.getDimmedColour());
        EXPECT_EQ (selector.getUnavailableLabel().getText(), "Hardware Not Found");
        EXPECT_FALSE (selector.getConnectionTypeLabel().isVisible());
        EXPECT_FALSE (selector.getConnectButton().getToggleState());

        // Shown by custom name; the absent unit dimmed.
        juce::StringArray texts;
        juce::Array<juce::Colour> colours;
        for (juce::PopupMenu::MenuItemIterator items (*combo.getRootMenu()); items.next();)
        {
            texts.add (items.getItem().text);
            colours.add (items.getItem().colour);
        }
        EXPECT_EQ (texts, juce::StringArray ({ "PX3A0999", "Studio A Rack", "px3a1002" }));
        EXPECT_EQ (colours, juce::Array<juce::Colour> ({ selector.getDimmedColour(), {}, {} }));
    });
    plugin.expectStatusLine (disconnectedLine);

    // The restored unit is plugged in: it opens by itself.
    auto restored = plug ("PX3A0999", firmwareCases[0].firmware);
    EXPECT_TRUE (plugin.waitForWindow ([] (auto& e) {
        return connectedOverUsb (e, "PX3A0999") && PluginWithWindow::listed (e, "PX3A0999", "Yes", "No");
    }));
    plugin.expectStatusLine (firmwareCases[0].line);
    EXPECT_EQ (restored->openHandles(), 1);

    // Choosing another unit by its custom name opens that unit instead.
    plugin.choose ("Studio A Rack");
    EXPECT_TRUE (plugin.waitForWindow ([] (auto& e) { return connectedOverUsb (e, "Studio A Rack"); }));
    EXPECT_TRUE (waitUntil ([&] { return named->openHandles() == 1 && restored->openHandles() == 0; }, instancePatience));

    // The chosen unit is pulled out: listed as absent and not found.
    VirtualHidBus::instance().unplug (named);
    EXPECT_TRUE (plugin.waitForWindow ([] (auto& e) {
        auto& selector = e.getDeviceSelector();
        return PluginWithWindow::listed (e, "PX3A1001", "No", "No") && selector.getUnavailableLabel().isVisible()
            && selector.getDeviceCombo().findColour (juce::ComboBox::textColourId) == selector.getDimmedColour();
    }));
    plugin.expectStatusLine (disconnectedLine);
}
} // namespace px3test
