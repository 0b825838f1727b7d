// Renders the whole window into PNG files in the build folder: the EQ page in each channel mode
// and with setting B of the comparison live, and the settings page with no unit, a USB unit with the network switch on, and a network unit.
#include "MessageThread.h"
#include "Rendering.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

namespace
{
// Sets gains, the low cut and the in, low and high switches on the left channel, plus a few
// right-channel values, so the rendered knobs and switches sit away from their defaults. Each call
// goes through ParameterState::set, and both callers run it on the message thread.
void dialIn (ParameterState& p)
{
    p.set ("gain_input_left", 6.0f);
    p.set ("gain_lo_left", 4.5f);
    p.set ("gain_mid_left", -3.0f);
    p.set ("gain_hi_left", 2.0f);
    p.set ("lo_cut_left", 60.0f);
    p.set ("in_button_left", 1.0f);
    p.set ("lo_switch_left", 1.0f);
    p.set ("hi_switch_left", 1.0f);
    p.set ("gain_output_right", -4.0f);
    p.set ("gain_mid_right", 5.0f);
    p.set ("mid_switch_right", 1.0f);
    p.set ("in_button_right", 1.0f);
}

// Renders the editor exactly as it stands, so callers tick first to bring the status line and
// device list up to date. A failed write is an EXPECT and not an ASSERT, so the remaining
// snapshots of the same test are still written.
void writeWindow (WindowFixture& w, const juce::String& fileName)
{
    const auto image = rendering::render (*w.editor);
    EXPECT_TRUE (rendering::writePng (image, fileName));
}

// Two units on USB and the network, one of them with a custom name, one still pending and one
// restored from a project but absent.
void addUnits (WindowFixture& w)
{
    // Entries are keyed by serial. The last one, PX3A0999, is the serial that the absent-unit test
    // makes current.
    w.devices.devices["PX3A1001"] = { "", true, false, false };
    w.devices.devices["PX3A1002"] = { "192.168.1.40", false, true, false };
    w.devices.devices["PX3A1003"] = { "", false, true, true };
    w.devices.devices["PX3A0999"] = { "", false, false, false };
}
} // namespace

TEST (WindowSnapshot, EqPageInEachMode)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] { dialIn (w.parameters); });

    // The mode values 0, 1 and 2 are the values the mode buttons set for dual mono, stereo and mid
    // side, as WindowTest checks.
    const std::pair<int, const char*> modes[] = { { 0, "window_eq_dual_mono.png" }, { 1, "window_eq_stereo.png" },
                                                  { 2, "window_eq_mid_side.png" } };
    for (const auto& entry : modes)
    {
        const auto mode = entry.first;
        const auto* file = entry.second;
        px3test::runOnMessageThread ([&] { w.parameters.set ("mode", (float) mode); });
        // A mode change reaches the view through a posted update, so the queue must run before the
        // render or the previous mode would be drawn.
        px3test::settle();
        // Tick and render run in one message-thread call, so nothing queued can change the window
        // between them.
        px3test::runOnMessageThread ([&] { w.tick(); writeWindow (w, file); });
    }
}

TEST (WindowSnapshot, EqPageComparingSettingB)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        dialIn (w.parameters);
        // The dialled-in setting is copied into B before A is changed. The snapshot should
        // therefore show the copied values, not the -8 dB and mid side given to A afterwards.
        w.pluginState.getCompareSlots().copyToOther();
        w.parameters.set ("gain_lo_left", -8.0f);
        w.parameters.set ("mode", 2.0f);
        w.editor->getCompareBar().getCompareButton().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        EXPECT_TRUE (w.pluginState.getCompareSlots().isBActive());
        w.tick();
        writeWindow (w, "window_eq_compare_b.png");
    });
}

// Each case builds its own window in its own scope. Leaving the scope destroys it on the message
// thread, so every case starts from fresh fakes and settings.
TEST (WindowSnapshot, SettingsPage)
{
    {
        WindowOnMessageThread window;
        auto& w = *window;
        px3test::runOnMessageThread ([&] {
            // Tab index 1 is the settings page.
            w.editor->getTabs().setCurrentTabIndex (1);
            w.tick();
            writeWindow (w, "window_settings_no_unit.png");
        });
    }

    {
        WindowOnMessageThread window;
        auto& w = *window;
        px3test::runOnMessageThread ([&] {
            addUnits (w);
            auto& settings = w.pluginState.getGlobalSettings();
            settings.nameUnit ("PX3A1001", "Studio A Rack");
            settings.setNetworkDiscoveryEnabled (true);
            // Discovery is enabled both in the global settings and in the fake link, so what the
            // window stores and what the link reports agree.
            w.remote.network.discoveryEnabled = true;
            // Brightness 200 and these network settings become the hardware parameters the fake
            // link reports for the unit.
            w.remote.setUnit (200, { "192.168.1.30", "0:0:0:0:0:0", "255.255.255.0", "192.168.1.1" });
            w.remote.hidOpen = true;
            w.remote.firmware = { 1, 0, 7 };
            w.devices.hid = true;
            w.devices.current = "PX3A1001";
            // The editor is rebuilt after the fakes and settings are set, so the new window reads
            // them when it is constructed.
            w.open();
            w.editor->getSettingsTab().getDeviceList().showNetworking (true);
            w.editor->getTabs().setCurrentTabIndex (1);
            w.tick();
            // tick runs only the editor's timer, so the device list's own timer is called here to
            // fill the list before rendering.
            w.editor->getSettingsTab().getDeviceList().timerCallback();
            writeWindow (w, "window_settings_usb_unit_network_on.png");
        });
    }

    {
        WindowOnMessageThread window;
        auto& w = *window;
        px3test::runOnMessageThread ([&] {
            addUnits (w);
            w.pluginState.getGlobalSettings().setNetworkDiscoveryEnabled (true);
            w.remote.network.discoveryEnabled = true;
            // Unlike the USB case, the fake reports a network connection and no open HID link. The
            // current serial is the unit listed in addUnits with the same address.
            w.remote.network.connected = true;
            w.remote.setUnit (128, { "192.168.1.40", "aa:bb:cc:00:11:22", "255.255.255.0", "192.168.1.1" });
            w.remote.firmware = { 1, 1, 0 };
            w.devices.network = true;
            w.devices.current = "PX3A1002";
            w.open();
            w.editor->getTabs().setCurrentTabIndex (1);
            w.tick();
            w.editor->getSettingsTab().getDeviceList().timerCallback();
            writeWindow (w, "window_settings_network_unit.png");
        });
    }
}

TEST (WindowSnapshot, RestoredUnitThatIsAbsent)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        addUnits (w);
        // No reopen is needed here: tick's changed() notification tells the existing window about
        // the new current device.
        w.devices.current = "PX3A0999";
        w.tick();
        writeWindow (w, "window_hardware_not_found.png");
    });
}
