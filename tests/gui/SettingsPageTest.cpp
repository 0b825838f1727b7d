// The settings page driven as a user drives it: the network switch and its questions, the
// network panel's Apply with good and bad addresses, brightness, restore and custom names, and
// the device list and selector.
#include "AlertAnswers.h"
#include "MessageThread.h"
#include "SettingsProbes.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

namespace
{
// Waits for a message box, returns what it shows and answers it with the button.
alerts::Shown answerAlert (const juce::String& button)
{
    // Stays empty when no box is current by the time the message thread runs, so the caller then
    // sees an empty title.
    alerts::Shown shown;
    // Exactly one box must be open. If none opens, or a second one is stacked on it, this
    // expectation fails once waitUntil gives up, but the function carries on.
    EXPECT_TRUE (px3test::waitUntil ([] { return alerts::countFromTestThread() == 1; }));
    // Reading and answering the box happen on the message thread, where the box lives.
    px3test::runOnMessageThread ([&] {
        if (auto* box = alerts::current())
        {
            shown = alerts::describe (*box);
            alerts::answer (button);
        }
    });
    // Waiting for the box to close and then settling lets the work the answer starts, such as file
    // writes and callbacks, finish before the caller checks its effects.
    EXPECT_TRUE (px3test::waitUntil ([] { return alerts::countFromTestThread() == 0; }));
    px3test::settle();
    return shown;
}

// The tests read enableNetworkDiscovery and alternativeDeviceNames from this file and delete it to
// start with no stored switch or names.
juce::File settingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Velmora_Audio/Pellaro_PX3_Control/settings.xml");
}

// Lists serial with no IP address and with the USB flag set, makes it current, marks the HID link
// open and gives the unit the brightness and network values; tick lets the window take them up.
void connectUsbUnit (WindowFixture& w, const juce::String& serial, int brightness, const NetworkParameters& net)
{
    w.devices.devices[serial.toStdString()] = { "", true, false, false };
    w.devices.current = serial;
    w.devices.hid = true;
    w.remote.hidOpen = true;
    w.remote.setUnit (brightness, net);
    w.tick();
}

// The panel reads these all-zero values as DHCP, with its switch on and every field showing
// Automatic.
const NetworkParameters dhcpUnit { "0.0.0.0", "0:0:0:0:0:0", "0.0.0.0", "0.0.0.0" };
// Fixed addresses, which the panel shows as they are with DHCP off.
const NetworkParameters fixedUnit { "192.168.1.30", "aa:bb:cc:00:11:22", "255.255.255.0", "192.168.1.1" };
} // namespace

TEST (SettingsPage, NetworkSwitchAsksBeforeChangingAnything)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "message boxes need a display (run under xvfb-run)";

    WindowOnMessageThread window;
    auto& w = *window;
    auto& tab = w.editor->getSettingsTab();
    // With the file deleted first, the No answer below can prove that nothing was written at all.
    settingsFile().deleteFile();

    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (tab.getEnableNetworkButton().getName(), "enable network");
        EXPECT_EQ (tab.getEnableNetworkButton().getButtonText(), "Enable Network");
    });

    // "No" to enabling: the switch goes back, nothing written or started.
    px3test::runOnMessageThread ([&] { tab.getEnableNetworkButton().triggerClick(); });
    auto shown = answerAlert ("No");
    EXPECT_EQ (shown.title, "Network");
    EXPECT_TRUE (shown.message.startsWith ("Enabling 'Network' will find all available Pellaro PX3 hardware devices"));
    EXPECT_EQ (shown.icon, juce::MessageBoxIconType::InfoIcon);
    // The box has two buttons, the Yes and No this test answers.
    EXPECT_EQ (shown.buttons, 2);
    px3test::runOnMessageThread ([&] {
        EXPECT_FALSE (tab.getEnableNetworkButton().getToggleState());
        EXPECT_FALSE (settingsFile().exists());
        EXPECT_TRUE (w.remote.network.enableCalls.empty());
        EXPECT_FALSE (tab.getDeviceList().isNetworkShown());
    });

    // "Yes" to enabling.
    px3test::runOnMessageThread ([&] { tab.getEnableNetworkButton().triggerClick(); });
    answerAlert ("Yes");
    px3test::runOnMessageThread ([&] {
        EXPECT_TRUE (tab.getEnableNetworkButton().getToggleState());
        // Exactly one enable call, carrying true: the earlier No made none.
        ASSERT_EQ (w.remote.network.enableCalls, std::vector<bool> { true });
        const auto xml = juce::parseXML (settingsFile());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("enableNetworkDiscovery"), "1");
        auto& list = tab.getDeviceList();
        EXPECT_TRUE (list.isNetworkShown());
        EXPECT_TRUE (list.getTable().getHeader().isColumnVisible (DeviceListComponent::netColumn));
        EXPECT_TRUE (list.getTable().getHeader().isColumnVisible (DeviceListComponent::ipAddressColumn));
        // The table is 560 wide with the network columns shown; hiding them takes 190 off, as
        // checked below.
        EXPECT_EQ (list.getTable().getWidth(), 560);
        list.timerCallback(); // a run is going: the progress bar takes the button's place
        EXPECT_TRUE (list.getProgressBar().isVisible());
        EXPECT_FALSE (list.getDiscoverButton().isVisible());
    });

    // "No" to disabling keeps it on; "Yes" turns it off and hides the network parts.
    px3test::runOnMessageThread ([&] { tab.getEnableNetworkButton().triggerClick(); });
    shown = answerAlert ("No");
    EXPECT_TRUE (shown.message.startsWith ("Disabling 'Network' will affect all Pellaro PX3 Control plugins"));
    px3test::runOnMessageThread ([&] { EXPECT_TRUE (tab.getEnableNetworkButton().getToggleState()); });

    px3test::runOnMessageThread ([&] { tab.getEnableNetworkButton().triggerClick(); });
    answerAlert ("Yes");
    px3test::runOnMessageThread ([&] {
        EXPECT_FALSE (tab.getEnableNetworkButton().getToggleState());
        EXPECT_EQ (w.remote.network.enableCalls.back(), false);
        EXPECT_EQ (juce::parseXML (settingsFile())->getStringAttribute ("enableNetworkDiscovery"), "0");
        auto& list = tab.getDeviceList();
        EXPECT_FALSE (list.getTable().getHeader().isColumnVisible (DeviceListComponent::netColumn));
        EXPECT_EQ (list.getTable().getWidth(), 560 - 190);
        list.timerCallback();
        // With the switch off, neither the progress bar nor the discover button shows after a
        // timer tick.
        EXPECT_FALSE (list.getProgressBar().isVisible());
        EXPECT_FALSE (list.getDiscoverButton().isVisible());
    });
}

TEST (SettingsPage, ApplyChecksEachAddressBeforeSending)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "message boxes need a display (run under xvfb-run)";

    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        // The switch must be on for the network panel to show for a USB unit; fixedUnit fills its
        // fields before the cases start.
        w.pluginState.getGlobalSettings().setNetworkDiscoveryEnabled (true);
        connectUsbUnit (w, "PX3A1001", 128, fixedUnit);
    });

    // Each case types four fields and presses Apply. A non-null warning expects a warning box with
    // that title and nothing sent; null expects one new set of values sent.
    struct Case
    {
        const char *ip, *mask, *gateway, *mac;
        const char* warning; // nullptr: sent
    };

    // The accepted rows allow spaces around the IP, zero-padded octets, a mixed-case MAC and all
    // fields Automatic. Each refused row breaks one field: an octet over 255, a three-part mask, a
    // letter in the gateway, an Automatic IP with a fixed mask, an all-zero MAC, a dashed MAC or a
    // five-byte MAC.
    const Case cases[] = {
        { " 192.168.0.10 ", "255.255.255.0", "192.168.0.1", "aa:BB:cc:00:11:ff", nullptr },
        { "010.001.000.099", "255.255.255.0", "10.0.0.1", "Automatic", nullptr },
        { "Automatic", "Automatic", "Automatic", "Automatic", nullptr },
        { "192.168.0.256", "255.255.255.0", "192.168.0.1", "Automatic", "Invalid IP Address" },
        { "192.168.0.10", "255.255.255", "192.168.0.1", "Automatic", "Invalid subnet mask" },
        { "192.168.0.10", "255.255.255.0", "192.168.0.1a", "Automatic", "Invalid gateway" },
        { "Automatic", "255.255.255.0", "192.168.0.1", "Automatic", "Invalid IP Address" },
        { "Automatic", "Automatic", "Automatic", "0:0:0:0:0:0", "Invalid MAC Address" },
        { "192.168.0.10", "255.255.255.0", "192.168.0.1", "aa-bb-cc-dd-ee-ff", "Invalid MAC Address" },
        { "192.168.0.10", "255.255.255.0", "192.168.0.1", "aa:bb:cc:dd:ee", "Invalid MAC Address" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ip) + " " + c.mask + " " + c.gateway + " " + c.mac);
        size_t sentBefore = 0;

        px3test::runOnMessageThread ([&] {
            NetworkSettingsProbe panel { w.editor->getSettingsTab().getNetworkSettings() };
            // The count is taken on the message thread just before Apply, so each case compares
            // only against its own start.
            sentBefore = w.remote.network.sent.size();
            panel.ip().setText (c.ip);
            panel.mask().setText (c.mask);
            panel.gateway().setText (c.gateway);
            panel.mac().setText (c.mac);
            panel.apply().triggerClick();
        });

        if (c.warning != nullptr)
        {
            // Answering the warning leaves no box open when the next case starts.
            const auto shown = answerAlert ("OK");
            EXPECT_EQ (shown.title, c.warning);
            EXPECT_EQ (shown.icon, juce::MessageBoxIconType::WarningIcon);
            px3test::runOnMessageThread ([&] { EXPECT_EQ (w.remote.network.sent.size(), sentBefore); });
        }
        else
        {
            // No box is expected, so the test settles first and then checks the box count;
            // checking before settling could miss a late box.
            px3test::settle();
            EXPECT_EQ (alerts::countFromTestThread(), 0);
            px3test::runOnMessageThread ([&] {
                ASSERT_EQ (w.remote.network.sent.size(), sentBefore + 1);
                const auto& sent = w.remote.network.sent.back();
                // Only the IP is expected trimmed; the others must be sent exactly as typed, so
                // the mixed-case MAC of the first case goes out unchanged.
                EXPECT_EQ (sent.ipAddress, juce::String (c.ip).trim());
                EXPECT_EQ (sent.subnetMask, c.mask);
                EXPECT_EQ (sent.gateway, c.gateway);
                EXPECT_EQ (sent.macAddress, c.mac);
                EXPECT_TRUE (w.remote.network.enableCalls.back());
            });
        }
    }

    // After an automatic Apply, unticking DHCP shows the defaults, not the unit's old values.
    px3test::runOnMessageThread ([&] {
        NetworkSettingsProbe panel { w.editor->getSettingsTab().getNetworkSettings() };
        // dontSendNotification turns DHCP on without running the panel's handler, so the loop
        // below sets the fields itself.
        panel.dhcp().setToggleState (true, juce::dontSendNotification);
        for (auto* e : { &panel.ip(), &panel.mask(), &panel.gateway(), &panel.mac() })
            e->setText ("Automatic");
        panel.apply().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        NetworkSettingsProbe panel { w.editor->getSettingsTab().getNetworkSettings() };
        // triggerClick turns DHCP off and runs the panel's handler, which fills in the fields.
        panel.dhcp().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        NetworkSettingsProbe panel { w.editor->getSettingsTab().getNetworkSettings() };
        EXPECT_FALSE (panel.dhcp().getToggleState());
        EXPECT_EQ (panel.ip().getText(), "0.0.0.0");
        EXPECT_EQ (panel.gateway().getText(), "0.0.0.0");
        EXPECT_TRUE (panel.ip().isEnabled());
    });
}

TEST (SettingsPage, NetworkPanelShowsTheUnitsValues)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        w.pluginState.getGlobalSettings().setNetworkDiscoveryEnabled (true);
        // With dhcpUnit, the DHCP switch shows on and every field reads Automatic and is disabled.
        connectUsbUnit (w, "PX3A1001", 128, dhcpUnit);

        auto& networkPanel = w.editor->getSettingsTab().getNetworkSettings();
        NetworkSettingsProbe panel { networkPanel };
        EXPECT_TRUE (panel.dhcp().isVisible());
        EXPECT_TRUE (panel.dhcp().getToggleState());
        for (auto* e : { &panel.ip(), &panel.mask(), &panel.gateway(), &panel.mac() })
        {
            EXPECT_EQ (e->getText(), "Automatic");
            EXPECT_FALSE (e->isEnabled());
        }

        // Another unit, with fixed addresses, while the panel stays enabled: its values, still disabled.
        w.remote.setUnit (128, fixedUnit);
        // setUnit comes before tick, so the new current unit is read with its fixed addresses.
        w.devices.devices["PX3A1002"] = { "", true, false, false };
        w.devices.current = "PX3A1002";
        w.tick();
        EXPECT_FALSE (panel.dhcp().getToggleState());
        EXPECT_EQ (panel.ip().getText(), "192.168.1.30");
        EXPECT_EQ (panel.mask().getText(), "255.255.255.0");
        EXPECT_EQ (panel.gateway().getText(), "192.168.1.1");
        EXPECT_FALSE (panel.ip().isEnabled());
        EXPECT_EQ (panel.mac().getText(), "aa:bb:cc:00:11:22");
        // With fixed addresses only the MAC field is enabled; the others are not.
        EXPECT_TRUE (panel.mac().isEnabled());

        // A MAC address the unit reports with single-digit bytes shows in the pairs Apply accepts.
        w.remote.setUnit (128, { "192.168.1.30", "0:1c:c0:5a:b:ff", "255.255.255.0", "192.168.1.1" });
        // Called directly to read the unit again without a tick.
        networkPanel.readHardwareParameters();
        // Each byte is padded to two digits: 0 becomes 00 and b becomes 0b.
        EXPECT_EQ (panel.mac().getText(), "00:1c:c0:5a:0b:ff");

        // Over the network the unit's network settings are not editable; without a unit, nothing is shown.
        w.remote.hidOpen = false;
        // Connected over the network with the HID link closed, the DHCP switch and the panel are
        // hidden.
        w.remote.network.connected = true;
        w.tick();
        EXPECT_FALSE (panel.dhcp().isVisible());
        w.remote.network.connected = false;
        w.tick();
        EXPECT_FALSE (panel.dhcp().isVisible());

        // The network switch off: no network panel even with a USB unit.
        w.pluginState.getGlobalSettings().setNetworkDiscoveryEnabled (false);
        // The HID link is open again, but the switch off keeps the panel hidden.
        w.remote.hidOpen = true;
        w.tick();
        EXPECT_FALSE (panel.dhcp().isVisible());
    });
}

TEST (SettingsPage, RestoreWithNothingReadFromAUnitSaysSoAndRestoresNothing)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        connectUsbUnit (w, "PX3A0001", 128, dhcpUnit);
        w.remote.pulledState = false; // every open so far failed, or found the project's settings
        // Records are cleared so the empty check below shows that Restore sent nothing.
        w.remote.clearRecords();
        HardwareSettingsProbe panel { w.editor->getSettingsTab().getHardwareSettings() };
        panel.restore().triggerClick();
    });

    const auto shown = answerAlert ("OK");
    EXPECT_EQ (shown.title, "Nothing to Restore");
    EXPECT_TRUE (shown.message.contains ("nothing to restore")) << shown.message;
    px3test::runOnMessageThread ([&] { EXPECT_TRUE (w.remote.records().empty()); });
}

TEST (SettingsPage, BrightnessRestoreAndTheConnectionHint)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        HardwareSettingsProbe panel { w.editor->getSettingsTab().getHardwareSettings() };
        // A tick with no unit shows the connection hint in place of the panel title.
        w.tick();
        EXPECT_TRUE (panel.hint().isVisible());
        EXPECT_FALSE (panel.title().isVisible());

        // Unit brightness against the percent shown: 128 gives 50, 254 and 255 give 100, and 0 and
        // 2 both give the lowest value, 1.
        const std::pair<int, double> shown[] = { { 128, 50 }, { 255, 100 }, { 254, 100 }, { 0, 1 }, { 2, 1 } };
        for (const auto& [unit, percent] : shown)
        {
            // Each pass uses its own serial, so each value comes from its own connection.
            connectUsbUnit (w, "PX3A" + juce::String (unit), unit, dhcpUnit);
            EXPECT_FALSE (panel.hint().isVisible());
            EXPECT_TRUE (panel.title().isVisible());
            EXPECT_DOUBLE_EQ (panel.brightness().getValue(), percent) << unit;
        }

        w.remote.clearRecords();
        // sendNotificationSync makes each change send its command before the next value is set.
        for (const double percent : { 50.0, 1.0, 100.0 })
            panel.brightness().setValue (percent, juce::sendNotificationSync);

        const auto records = w.remote.records();
        ASSERT_EQ (records.size(), 3u);
        EXPECT_EQ (records[0].type, LinkCommandType::setBrightness);
        EXPECT_EQ (records[0].index, 37);
        // The sent values match the percent times 2.55 with the fraction dropped: 50 gives 127.5,
        // sent as 127, and 1 gives 2.55, sent as 2.
        EXPECT_FLOAT_EQ (records[0].value, 127.0f);
        EXPECT_FLOAT_EQ (records[1].value, 2.0f);
        EXPECT_FLOAT_EQ (records[2].value, 255.0f); // 100 % is the unit's full brightness

        w.remote.clearRecords();
        // Records were cleared just before, so only Restore's command is counted after the settle.
        panel.restore().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        const auto records = w.remote.records();
        ASSERT_EQ (records.size(), 1u);
        EXPECT_EQ (records[0].type, LinkCommandType::restorePulledState);

        // Unplugged: the hint again.
        w.remote.hidOpen = false;
        w.tick();
        HardwareSettingsProbe panel { w.editor->getSettingsTab().getHardwareSettings() };
        EXPECT_TRUE (panel.hint().isVisible());
        // isShowing also takes in the parents' visibility, so it covers the slider being hidden
        // with its panel.
        EXPECT_FALSE (panel.brightness().isShowing());
    });
}

TEST (SettingsPage, CustomNamesAreUniqueAndShownEverywhere)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "message boxes need a display (run under xvfb-run)";

    WindowOnMessageThread window;
    auto& w = *window;
    settingsFile().deleteFile();

    // Types the name and presses Apply, then settles so that a refusal's box or the file write is
    // in place before the checks.
    auto applyName = [&] (const juce::String& name) {
        px3test::runOnMessageThread ([&] {
            HardwareSettingsProbe panel { w.editor->getSettingsTab().getHardwareSettings() };
            panel.name().setText (name);
            panel.apply().triggerClick();
        });
        px3test::settle();
    };

    // Reads alternativeDeviceNames back from the file as serial to name; a missing file or list
    // gives an empty map.
    auto storedNames = [&] {
        std::map<juce::String, juce::String> names;
        if (auto xml = juce::parseXML (settingsFile()))
            if (auto* list = xml->getChildByName ("alternativeDeviceNames"))
                for (auto* device : list->getChildIterator())
                    names[device->getStringAttribute ("serialNumber")] = device->getStringAttribute ("deviceName");
        return names;
    };

    px3test::runOnMessageThread ([&] {
        // Both units are listed; PX3A1001 is made current, so the first Apply names it.
        w.devices.devices["PX3A1002"] = { "", true, false, false };
        connectUsbUnit (w, "PX3A1001", 128, dhcpUnit);
    });

    applyName ("Studio A");
    EXPECT_EQ (storedNames(), (std::map<juce::String, juce::String> { { "PX3A1001", "Studio A" } }));

    // The same name again, even for the same unit, is refused and nothing is written.
    const auto before = settingsFile().loadFileAsString();
    applyName ("Studio A");
    auto shown = answerAlert ("OK");
    EXPECT_EQ (shown.title, "Custom Name Error");
    EXPECT_EQ (shown.message, "Devices should have unique custom names - 'Studio A' name already exists. Please choose a different name.");
    EXPECT_EQ (settingsFile().loadFileAsString(), before);

    // Another unit: a name differing only in case is accepted; a name of spaces is stored as typed.
    px3test::runOnMessageThread ([&] { w.devices.current = "PX3A1002"; w.tick(); });
    applyName ("studio a");
    EXPECT_EQ (storedNames()["PX3A1002"], "studio a");
    // The spaces are stored, not trimmed to empty, so this does not take the removal path tested
    // below.
    applyName ("   ");
    EXPECT_EQ (storedNames()["PX3A1002"], "   ");

    // Names show in the list and the selector; the id itself is never shown as a name.
    px3test::runOnMessageThread ([&] {
        auto& list = w.editor->getSettingsTab().getDeviceList();
        // Rebuilds the rows now instead of waiting for the list's timer.
        list.updateDeviceList();
        EXPECT_EQ (list.getCellText (0, DeviceListComponent::nameColumn), "Studio A");
        w.tick();
        auto& combo = w.editor->getDeviceSelector().getDeviceCombo();
        // The selector's first item is PX3A1001 as well, shown by its custom name instead of its
        // serial.
        EXPECT_EQ (combo.getItemText (0), "Studio A");
    });

    // An empty name removes the unit's entry and still writes the file.
    applyName ("");
    // A fresh map is read on each call, so the operator[] lookups above add nothing to the file.
    EXPECT_EQ (storedNames().count ("PX3A1002"), 0u);
    EXPECT_EQ (storedNames()["PX3A1001"], "Studio A");

    // At most 30 characters can be typed.
    px3test::runOnMessageThread ([&] {
        HardwareSettingsProbe panel { w.editor->getSettingsTab().getHardwareSettings() };
        panel.name().clear();
        // Inserts 31 characters; the field keeps 30.
        panel.name().insertTextAtCaret (juce::String::repeatedString ("x", 31));
        EXPECT_EQ (panel.name().getText().length(), 30);
    });
}

TEST (SettingsPage, DeviceListAndSelectorShowPresenceAndNames)
{
    settingsFile().deleteFile(); // names other tests stored
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        // The store accepts a name equal to the serial but for case, yet the list shows no name
        // for that unit.
        ASSERT_TRUE (w.pluginState.getGlobalSettings().nameUnit ("PX3A1003", "px3a1003"));

        // The first three values are the IP address, the USB flag and the network flag; the fourth
        // is set only for PX3A1003, whose network cell then shows ?.
        w.devices.devices["PX3A1001"] = { "", true, false, false };
        w.devices.devices["PX3A1002"] = { "192.168.1.40", false, true, false };
        w.devices.devices["PX3A1003"] = { "192.168.1.41", false, true, true };
        w.devices.devices["PX3A0999"] = { "", false, false, false };
        w.devices.current = "PX3A0999"; // restored from a project, absent

        auto& list = w.editor->getSettingsTab().getDeviceList();
        list.updateDeviceList();
        // All four units are listed, the absent one included.
        ASSERT_EQ (list.getNumRows(), 4);

        const char* const expected[4][5] = {
            { "PX3A0999", "", "", "No", "No" },
            { "PX3A1001", "", "", "Yes", "No" },
            { "PX3A1002", "", "192.168.1.40", "No", "Yes" },
            { "PX3A1003", "", "", "No", "?" }, // custom name equal but for case: not shown
        };

        // Columns are numbered from 1, so the expected row is indexed with column - 1.
        for (int row = 0; row < 4; ++row)
            for (int column = 1; column <= 5; ++column)
                EXPECT_EQ (list.getCellText (row, column), expected[row][column - 1]) << row << "/" << column;

        w.tick();
        auto& selector = w.editor->getDeviceSelector();
        auto& combo = selector.getDeviceCombo();
        EXPECT_EQ (combo.getNumItems(), 4);
        // The absent current unit still shows in the combo by its serial, in the dimmed grey, with
        // the Hardware Not Found label.
        EXPECT_EQ (combo.getText(), "PX3A0999");
        EXPECT_TRUE (selector.getUnavailableLabel().isVisible());
        EXPECT_EQ (selector.getUnavailableLabel().getText(), "Hardware Not Found");
        EXPECT_EQ (combo.findColour (juce::ComboBox::textColourId).getARGB(), 0xFF9F9F9Fu);

        // The first menu item is the absent PX3A0999 and the second the present PX3A1001.
        juce::PopupMenu::MenuItemIterator items (*combo.getRootMenu());
        ASSERT_TRUE (items.next());
        EXPECT_EQ (items.getItem().colour.getARGB(), 0xFF9F9F9Fu); // absent: dimmed
        ASSERT_TRUE (items.next());
        EXPECT_TRUE (items.getItem().colour.isTransparent()); // present: normal

        // Connected over USB: the button is on and says so.
        w.devices.current = "PX3A1001";
        w.devices.hid = true;
        w.tick();
        EXPECT_FALSE (selector.getUnavailableLabel().isVisible());
        EXPECT_TRUE (selector.getConnectionTypeLabel().isVisible());
        EXPECT_EQ (selector.getConnectionTypeLabel().getText(), "USB");
        EXPECT_TRUE (selector.getConnectButton().getToggleState());
        EXPECT_EQ (combo.findColour (juce::ComboBox::textColourId), juce::Colours::white);

        // The connect button disconnects an open unit and connects the chosen one otherwise.
        selector.buttonClicked (&selector.getConnectButton());
        EXPECT_EQ (w.devices.closeRequests, 1);
        // With hid false, the next press connects instead of closing.
        w.devices.hid = false;
        // Id 3 is the third item, PX3A1002; dontSendNotification keeps the choice from connecting
        // by itself, so only the button does.
        combo.setSelectedId (3, juce::dontSendNotification);
        selector.buttonClicked (&selector.getConnectButton());
        EXPECT_EQ (w.devices.connectRequests.joinIntoString (","), "PX3A1002");

        // Choosing in the list connects at once, by serial number even when a custom name is shown.
        combo.setSelectedId (4, juce::sendNotificationSync);
        EXPECT_EQ (w.devices.connectRequests[1], "PX3A1003");
    });
}

TEST (SettingsPage, OpeningTheSettingsTabStartsADiscoveryRun)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        auto& tabs = w.editor->getTabs();
        // Index 1 is the settings tab and 0 the tab it is left for.
        tabs.setCurrentTabIndex (1);
        EXPECT_EQ (w.remote.network.discoveryStarts, 0); // switch off
        tabs.setCurrentTabIndex (0);
        // Once discovery is enabled, leaving the tab and opening it again starts exactly one run.
        w.remote.network.discoveryEnabled = true;
        tabs.setCurrentTabIndex (1);
        EXPECT_EQ (w.remote.network.discoveryStarts, 1);
        tabs.setCurrentTabIndex (0);
        tabs.setCurrentTabIndex (1); // one is still running
        EXPECT_EQ (w.remote.network.discoveryStarts, 1);
    });
}
