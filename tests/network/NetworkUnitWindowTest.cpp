// The window of a real plug-in instance with units on the network (our emulator, found by
// discovery in private namespaces) and on the virtual HID bus: the status line, the device list
// and the selector follow them, and the settings page is rendered for a person to look at.
#include "NetworkFixture.h"
#include "PluginWithWindow.h"
#include "Rendering.h"
#include "SettingsProbes.h"
#include "VirtualHidBus.h"

namespace px3test
{
namespace
{
using px3sim::VirtualHidBus;

class NetworkUnitWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PX3_REQUIRE_PRIVATE_NETWORK();
        lan = std::make_unique<PrivateLan>();
        ASSERT_TRUE (lan->ok());
        ASSERT_TRUE (lan->addUnitAddress (PrivateLan::secondUnitAddress));
        clearDiscoveredDevices();
    }

    void TearDown() override
    {
        VirtualHidBus::instance().unplugAll();
        clearDiscoveredDevices();
    }

    static bool connectedOverNetwork (AudioPluginAudioProcessorEditor& e, const juce::String& shownName)
    {
        auto& selector = e.getDeviceSelector();
        return selector.getDeviceCombo().getText() == shownName && selector.getConnectButton().getToggleState()
            && selector.getConnectionTypeLabel().isVisible() && selector.getConnectionTypeLabel().getText() == "NET"
            && ! selector.getUnavailableLabel().isVisible();
    }

    static void writeSettingsPage (AudioPluginAudioProcessorEditor& e, const juce::String& fileName)
    {
        e.getTabs().setCurrentTabIndex (1);
        EXPECT_TRUE (rendering::writePng (rendering::render (e), fileName));
    }

    std::unique_ptr<PrivateLan> lan;
};
} // namespace

TEST_F (NetworkUnitWindow, StatusLineFollowsTheFirmwareOfTheChosenUnit)
{
    std::vector<Program> units;
    const char* const addresses[] = { PrivateLan::unitAddress, PrivateLan::secondUnitAddress };
    for (size_t i = 0; i < std::size (firmwareCases); ++i)
        units.push_back (startEmulator (*lan, "PX3B" + std::to_string (i + 1), addresses[i], { "--version", firmwareCases[i].version() }));

    writeComputerSettings (true);
    PluginWithWindow plugin;
    plugin.expectStatusLine (disconnectedLine);

    for (size_t i = 0; i < std::size (firmwareCases); ++i)
    {
        const auto& c = firmwareCases[i];
        SCOPED_TRACE (c.version());
        const auto serialNumber = "PX3B" + juce::String ((int) i + 1);
        ASSERT_TRUE (plugin.waitForWindow ([&] (auto& e) { return PluginWithWindow::listed (e, serialNumber, "No", "Yes"); }));
        plugin.inWindow ([&] (auto& e) {
            EXPECT_EQ (PluginWithWindow::cell (e, serialNumber, DeviceListComponent::ipAddressColumn), addresses[i]);
        });

        plugin.choose (serialNumber);
        plugin.expectStatusLine (c.line);
        EXPECT_TRUE (plugin.waitForWindow ([&] (auto& e) { return connectedOverNetwork (e, serialNumber); }));
    }

    // Disconnected with the selector's button.
    plugin.inWindow ([] (auto& e) { e.getDeviceSelector().getConnectButton().triggerClick(); });
    plugin.expectStatusLine (disconnectedLine);
}

TEST_F (NetworkUnitWindow, DeviceListAndSelectorFollowDiscoveryAndReconnectARestoredUnit)
{
    writeComputerSettings (true, { { "PX3B2", "Live Rack" } });
    PluginWithWindow plugin;
    auto usbUnit = VirtualHidBus::instance().plug ({ "PX3A1001" });

    // A project naming a network unit that is not there yet.
    plugin.restoreProject ("PX3B1", true);
    ASSERT_TRUE (plugin.waitForWindow ([] (auto& e) {
        return PluginWithWindow::listed (e, "PX3B1", "No", "No") && PluginWithWindow::listed (e, "PX3A1001", "Yes", "No")
            && e.getDeviceSelector().getUnavailableLabel().isVisible();
    }));

    // It comes onto the network with another unit: both are found, and the restored one connects by itself.
    auto restored = startEmulator (*lan, "PX3B1", PrivateLan::unitAddress, { "--version", firmwareCases[0].version() });
    auto named = startEmulator (*lan, "PX3B2", PrivateLan::secondUnitAddress);
    EXPECT_TRUE (plugin.waitForWindow ([] (auto& e) {
        return PluginWithWindow::listed (e, "PX3B1", "No", "Yes") && PluginWithWindow::listed (e, "PX3B2", "No", "Yes")
            && connectedOverNetwork (e, "PX3B1");
    }));
    plugin.expectStatusLine (firmwareCases[0].line);

    plugin.inWindow ([] (auto& e) {
        EXPECT_EQ (PluginWithWindow::cell (e, "PX3B2", DeviceListComponent::nameColumn), "Live Rack");
        EXPECT_EQ (PluginWithWindow::cell (e, "PX3B2", DeviceListComponent::ipAddressColumn), PrivateLan::secondUnitAddress);
        auto& combo = e.getDeviceSelector().getDeviceCombo();
        juce::StringArray texts;
        for (int i = 0; i < combo.getNumItems(); ++i)
            texts.add (combo.getItemText (i));
        EXPECT_EQ (texts, juce::StringArray ({ "PX3A1001", "PX3B1", "Live Rack" }));
    });

    // One unit leaves; once the first pass is over, the user asks for another. Until the unit
    // answers, or the pass ends, its presence is open.
    named->end();
    ASSERT_TRUE (plugin.waitForWindow ([] (auto& e) { return e.getSettingsTab().getDeviceList().getDiscoverButton().isVisible(); }));
    plugin.inWindow ([] (auto& e) { e.getSettingsTab().getDeviceList().getDiscoverButton().triggerClick(); });
    EXPECT_TRUE (plugin.waitForWindow ([] (auto& e) {
        return PluginWithWindow::cell (e, "PX3B2", DeviceListComponent::netColumn) == "?"
            && PluginWithWindow::cell (e, "PX3B2", DeviceListComponent::ipAddressColumn).isEmpty()
            && PluginWithWindow::listed (e, "PX3B1", "No", "Yes") && e.getSettingsTab().getDeviceList().getProgressBar().isVisible();
    }));

    plugin.inWindow ([] (auto& e) { writeSettingsPage (e, "window_settings_network_unit_emulator.png"); });
}

TEST_F (NetworkUnitWindow, SettingsPageWithAUsbUnitWhileTheNetworkSwitchIsOn)
{
    // Address, mask, gateway and a MAC address with bytes below 0x10.
    const std::uint8_t networkSettings[] = { 192, 168, 1, 30, 255, 255, 255, 0, 192, 168, 1, 1, 0x00, 0x1c, 0xc0, 0x5a, 0x0b, 0xff };

    auto networkUnit = startEmulator (*lan, "PX3B1", PrivateLan::unitAddress);
    auto usbUnit = VirtualHidBus::instance().plug ({ "PX3A1001" });
    usbUnit->editModel ([&] (px3sim::UnitModel& m) {
        m.firmware = firmwareCases[0].firmware;
        m.image[px3sim::UnitModel::brightnessIndex] = 200;
        m.applyNetworkSettings (networkSettings);
    });

    writeComputerSettings (true, { { "PX3A1001", "Studio A Rack" } });
    PluginWithWindow plugin;
    ASSERT_TRUE (plugin.waitForWindow ([] (auto& e) {
        return PluginWithWindow::listed (e, "PX3A1001", "Yes", "No") && PluginWithWindow::listed (e, "PX3B1", "No", "Yes");
    }));

    plugin.choose ("Studio A Rack");
    plugin.expectStatusLine (firmwareCases[0].line);

    // Over USB with the switch on, the unit's own settings and its network settings can be edited.
    EXPECT_TRUE (plugin.waitForWindow ([] (auto& e) {
        NetworkSettingsProbe network { e.getSettingsTab().getNetworkSettings() };
        HardwareSettingsProbe hardware { e.getSettingsTab().getHardwareSettings() };
        return network.apply().isVisible() && network.apply().isEnabled() && hardware.brightness().isVisible()
            && hardware.brightness().isEnabled() && ! hardware.hint().isVisible();
    }));

    plugin.inWindow ([] (auto& e) { writeSettingsPage (e, "window_settings_usb_unit_emulator_on_network.png"); });

    // The unit's own settings, applied unchanged, go back to it as they were.
    usbUnit->clearWrittenReports();
    plugin.inWindow ([] (auto& e) {
        NetworkSettingsProbe panel { e.getSettingsTab().getNetworkSettings() };
        EXPECT_EQ (panel.ip().getText(), "192.168.1.30");
        EXPECT_EQ (panel.mac().getText(), "00:1c:c0:5a:0b:ff");
        panel.apply().triggerClick();
    });
    const auto isNetworkSettings = [] (const px3sim::Bytes& r) { return r.size() > 2 && r[0] == 0x04 && r[1] == 0x03; };
    ASSERT_TRUE (usbUnit->waitForReport (isNetworkSettings, instancePatience));
    const auto held = usbUnit->model().image;
    const auto* heldSettings = held.data() + px3sim::UnitModel::networkSettingsOffset;
    EXPECT_TRUE (std::equal (std::begin (networkSettings), std::end (networkSettings), heldSettings));
}
} // namespace px3test
