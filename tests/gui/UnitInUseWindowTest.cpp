// The window of an instance whose unit another instance drives: the selector, the device list and
// the status line say so, and a unit that another program drives is refused with a message.
#include "AlertAnswers.h"
#include "MessageThread.h"
#include "Rendering.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

namespace
{
// The current unit on USB, driven elsewhere as given; a second unit that another program drives.
void listUnits (WindowFixture& w, UnitUse currentUse)
{
    // The first unit has an empty address and takes its use from the caller. The second has an
    // address and is always driven by another program, which the tooltip check on row 1 relies on.
    w.devices.devices["PX3B2001"] = { "", true, false, false, currentUse };
    w.devices.devices["PX3B2002"] = { "192.168.1.40", false, true, false, UnitUse::anotherProgram };
    // The selector and status line report on this current unit.
    w.devices.current = "PX3B2001";
}
} // namespace

TEST (UnitInUseWindow, TheSelectorTheDeviceListAndTheStatusLineShowWhoDrivesTheUnit)
{
    // Each case pairs who drives the unit, and whether it was taken over, with the exact status
    // line expected. A null file skips the snapshot.
    const struct
    {
        UnitUse use;
        bool takenOver;
        const char* status;
        const char* file;
    } cases[] {
        { UnitUse::anotherInstance, false, "Info: Not connected: another instance of Pellaro PX3 Control uses this unit",
          "window_unit_in_use.png" },
        { UnitUse::anotherProgram, false, "Info: Not connected: Pellaro PX3 Control in another program uses this unit", nullptr },
        { UnitUse::anotherInstance, true, "Info: Disconnected: another instance of Pellaro PX3 Control took this unit over",
          "window_unit_taken_over.png" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        // Each case gets a fresh window, so one case's take-over flag or status line cannot carry
        // into the next.
        WindowOnMessageThread window;
        auto& w = *window;
        px3test::runOnMessageThread ([&] {
            listUnits (w, c.use);
            w.devices.takenOver = c.takenOver;
            // The window reads the fake device state only on a tick, so nothing below would change
            // without it.
            w.tick();

            auto& selector = w.editor->getDeviceSelector();
            EXPECT_TRUE (selector.getUnavailableLabel().isVisible());
            EXPECT_EQ (selector.getUnavailableLabel().getText(), "Hardware In Use");
            EXPECT_EQ (w.editor->getStatusLabel().getText(), c.status);

            // The first menu item is the current unit, and orange marks it as in use.
            juce::PopupMenu::MenuItemIterator items (*selector.getDeviceCombo().getRootMenu());
            ASSERT_TRUE (items.next());
            EXPECT_EQ (items.getItem().colour, juce::Colours::orange);

            auto& list = w.editor->getSettingsTab().getDeviceList();
            // The list refreshes on a timer. Calling the callback directly fills the rows without
            // waiting.
            list.timerCallback();
            EXPECT_EQ (list.getCellText (0, 2), "(in use)");
            EXPECT_EQ (list.getCellTooltip (1, 1), "Pellaro PX3 Control in another program uses this unit");

            if (c.file != nullptr)
            {
                EXPECT_TRUE (rendering::writePng (rendering::render (*w.editor), c.file));
            }
        });
    }

    // Once this instance drives it, nothing of that shows.
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        listUnits (w, UnitUse::free);
        // A free unit whose HID link and remote are both open counts as driven by this instance.
        w.devices.hid = true;
        w.remote.hidOpen = true;
        w.tick();
        EXPECT_FALSE (w.editor->getDeviceSelector().getUnavailableLabel().isVisible());
        EXPECT_TRUE (w.editor->getStatusLabel().getText().startsWith ("Info: Connected"));

        // Switching to the settings tab puts the device list into the snapshot.
        w.editor->getTabs().setCurrentTabIndex (1);
        w.editor->getSettingsTab().getDeviceList().timerCallback();
        EXPECT_TRUE (rendering::writePng (rendering::render (*w.editor), "window_settings_unit_in_use.png"));
    });
}

TEST (UnitInUseWindow, ChoosingAUnitThatAnotherProgramDrivesIsRefusedWithAMessage)
{
    for (const auto otherProgram : { true, false })
    {
        SCOPED_TRACE (otherProgram ? "another program" : "another instance");
        WindowOnMessageThread window;
        auto& w = *window;
        px3test::runOnMessageThread ([&] {
            listUnits (w, otherProgram ? UnitUse::anotherProgram : UnitUse::anotherInstance);
            // Only a unit held by another program refuses the connection. A take-over from another
            // instance goes ahead without a message.
            w.devices.refuseConnections = otherProgram;
            w.tick();
            w.editor->getDeviceSelector().getConnectButton().triggerClick();
        });
        // The click and the checks run in separate message-thread calls, with a settle between
        // them, so the connect request and any alert have time to appear.
        px3test::settle();

        px3test::runOnMessageThread ([&] {
            // In both passes exactly one connect request goes out, for the current unit.
            EXPECT_EQ (w.devices.connectRequests, juce::StringArray ("PX3B2001"));
            auto* box = alerts::current();
            ASSERT_EQ (box != nullptr, otherProgram) << "a take-over in this program needs no message";
            if (box == nullptr)
                return;

            EXPECT_EQ (box->getName(), "Hardware In Use");
            EXPECT_TRUE (box->getDescription().contains ("another program"));
            // Answering closes the box, so the next pass starts with no alert open.
            alerts::answer ("OK");
        });
        px3test::settle();
    }
}
