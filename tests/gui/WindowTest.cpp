// The plug-in window driven as a user drives it: mode buttons, status line, scaling and the about
// box, on the real parameter set with the hardware link and device manager replaced by fakes.
#include "AlertAnswers.h"
#include "MessageThread.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

namespace
{
// Looks the title up by name and dereferences the result without a check, so the name must be one
// the title section holds.
bool titleShown (WindowFixture& w, const char* name)
{
    return w.editor->getEqPage().getTitleSection().findTitle (name)->isVisible();
}

// Right-channel parameters that stereo mode sets equal to their left counterparts. The test finds
// each left id by replacing "_right" with "_left".
const char* const rightIds[] = { "gain_lo_right", "gain_mid_right", "gain_hi_right", "lo_cut_right", "hi_cut_right" };
} // namespace

TEST (Window, OpensInTheStoredMode)
{
    WindowOnMessageThread window;
    auto* w = &*window;
    px3test::runOnMessageThread ([&] {
        // The window is closed before the mode is set. The new window must then take stereo from
        // the stored value at construction, not from a change notification.
        w->editor.reset();
        w->parameters.set ("mode", 1.0f);
        w->open();
    });
    px3test::settle();

    px3test::runOnMessageThread ([&] {
        auto& modes = w->editor->getModeController();
        EXPECT_TRUE (modes.stereoButton.getToggleState());
        EXPECT_FALSE (modes.dualMonoButton.getToggleState());
        EXPECT_TRUE (titleShown (*w, "stereoTitle1"));
        EXPECT_TRUE (titleShown (*w, "stereoTitle2"));
        EXPECT_FALSE (titleShown (*w, "chan1MonoTitle"));
        EXPECT_FALSE (w->editor->getEqPage().getRightChannel().getKnobSection().findKnob ("gain_lo")->isEnabled());
        // The window keeps a fixed size of 1110 by 680, checked again under scaling and in the
        // host.
        EXPECT_EQ (w->editor->getWidth(), 1110);
        EXPECT_EQ (w->editor->getHeight(), 680);
    });
}

TEST (Window, ModeButtonsSetTheModeCopyTheLeftChannelAndFollowTheHost)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        // The left and right low gains differ, so the copy made by switching to stereo shows up:
        // gain_lo_right must end at 4.5, and lo_cut_right at 60.
        w.parameters.set ("gain_lo_left", 4.5f);
        w.parameters.set ("lo_cut_left", 60.0f);
        w.parameters.set ("gain_lo_right", -6.0f);
    });
    px3test::settle();

    // Stereo: mode 1, right channel off and equal to the left.
    px3test::runOnMessageThread ([&] { w.editor->getModeController().stereoButton.triggerClick(); });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        EXPECT_FLOAT_EQ (w.parameters.get ("mode"), 1.0f);
        for (const juce::String id : rightIds)
            EXPECT_FLOAT_EQ (w.parameters.get (id), w.parameters.get (id.replace ("_right", "_left"))) << id;
        // In stereo the right channel's knobs are disabled, because they only mirror the left.
        EXPECT_FALSE (w.editor->getEqPage().getRightChannel().getKnobSection().findKnob ("gain_lo")->isEnabled());
        EXPECT_TRUE (titleShown (w, "stereoTitle1"));
    });

    // Clicking the selected button again keeps it on and the mode as it is.
    px3test::runOnMessageThread ([&] { w.editor->getModeController().stereoButton.triggerClick(); });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        EXPECT_TRUE (w.editor->getModeController().stereoButton.getToggleState());
        EXPECT_FLOAT_EQ (w.parameters.get ("mode"), 1.0f);
    });

    // Mid side from the window.
    px3test::runOnMessageThread ([&] { w.editor->getModeController().midSideButton.triggerClick(); });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        EXPECT_FLOAT_EQ (w.parameters.get ("mode"), 2.0f);
        // Mid side enables the right channel's knobs again, since the two channels are edited
        // separately there.
        EXPECT_TRUE (w.editor->getEqPage().getRightChannel().getKnobSection().findKnob ("gain_lo")->isEnabled());
        EXPECT_TRUE (titleShown (w, "leftTitle"));
        EXPECT_TRUE (titleShown (w, "rightTitle"));
        EXPECT_FALSE (titleShown (w, "stereoTitle1"));
    });

    // The host automates "mode" from another thread: the view follows, no parameter changes.
    px3test::runOnMessageThread ([&] { w.parameters.set ("gain_lo_right", 3.0f); });
    // Set from the test thread, as a host does. The right gain was set to 3 just before, so if the
    // view update copied the left channel or wrote parameters, the check below would see a changed
    // value.
    w.parameters.set ("mode", 0.0f);
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        auto& modes = w.editor->getModeController();
        EXPECT_TRUE (modes.dualMonoButton.getToggleState());
        EXPECT_FALSE (modes.midSideButton.getToggleState());
        EXPECT_TRUE (titleShown (w, "chan1MonoTitle"));
        EXPECT_TRUE (titleShown (w, "chan2MonoTitle"));
        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_right"), 3.0f);
        EXPECT_FLOAT_EQ (w.parameters.get ("mode"), 0.0f);
    });
}

TEST (Window, AModeChangeAfterTheWindowClosedIsDropped)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] {
        w.parameters.set ("mode", 2.0f); // posts a view update ...
        w.editor.reset();                // ... that finds the window gone
    });
    // The test passes as long as running the posted update after the window is gone does not
    // crash. SUCCEED records the pass, because there are no expectations.
    px3test::settle();
    SUCCEED();
}

TEST (Window, StatusLineShowsTheLinkAndTheFirmware)
{
    WindowOnMessageThread window;
    auto& w = *window;

    struct Case
    {
        bool hid, network;
        FirmwareVersion version;
        const char* text;
        juce::uint32 colour;
        // Defaults to true, so only the last case has to name it.
        bool responding = true;
    };

    // The cases show that 1.0.x versions pass, 1.1.0 and 2.0.0 are marked incompatible with the
    // warning colour, a default version shows no version text, and a network unit that does not
    // answer gets its own text and colour.
    const Case cases[] = {
        { false, false, {}, "Info: Disconnected", 0xFF7F7F7F },
        { true, false, {}, "Info: Connected to Pellaro PX3", 0xFF7F7F7F },
        { true, false, { 1, 0, 7 }, "Info: Connected to Pellaro PX3 version: 1.0.7", 0xFF7F7F7F },
        { true, false, { 1, 1, 0 }, "Warning: Connected to Pellaro PX3 version: 1.1.0 (Incompatible!), update firmware/software version!", 0xFFFF0000 },
        { false, true, { 2, 0, 0 }, "Warning: Connected to Pellaro PX3 version: 2.0.0 (Incompatible!), update firmware/software version!", 0xFFFF0000 },
        { false, true, { 1, 0, 3 }, "Info: Connected to Pellaro PX3 version: 1.0.3", 0xFF7F7F7F },
        { false, true, { 1, 0, 3 }, "Info: Not responding: Pellaro PX3 does not answer on the network", 0xFFFFA500, false },
    };

    // All cases run in order on one window. Each case sets every field the status line reads, so
    // no value is left over from the previous case.
    for (const auto& c : cases)
    {
        px3test::runOnMessageThread ([&] {
            w.remote.hidOpen = c.hid;
            w.remote.network.connected = c.network;
            w.remote.firmware = c.version;
            w.remote.responding = c.responding;
            // tick notifies the device manager and runs the window's timer once, which rebuilds
            // the status text from the fake link.
            w.tick();

            auto& label = w.editor->getStatusLabel();
            EXPECT_EQ (label.getText(), juce::String (c.text));
            EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), c.colour) << c.text;
        });
    }
}

TEST (Window, StatusLineUpdatesOnItsOwnWithinASecond)
{
    WindowOnMessageThread window;
    auto& w = *window;
    // The text is reset to "Info: " and no tick follows, so only the window's own timer can
    // produce "Disconnected". Polling reads the label on the message thread and gives up after 2.5
    // s.
    px3test::runOnMessageThread ([&] { w.editor->getStatusLabel().setText ("Info: ", juce::dontSendNotification); });
    EXPECT_TRUE (px3test::waitUntil ([&] {
        juce::String text;
        px3test::runOnMessageThread ([&] { text = w.editor->getStatusLabel().getText(); });
        return text == "Info: Disconnected";
    }, std::chrono::milliseconds (2500)));
}

TEST (Window, ScalingSelectorScalesEveryWindowAndKeepsTheLayout)
{
    WindowOnMessageThread window;
    auto& w = *window;
    px3test::settle(); // the asynchronous selection of 100%

    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (w.editor->getScalingSelector().getText(), "100%");
        // The scale factor belongs to the desktop, so it applies to every window in the process,
        // not only this editor.
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);

        // Selecting synchronously applies the scale at once. Id 9 is the entry whose text is
        // "150%", as the next check confirms.
        w.editor->getScalingSelector().setSelectedId (9, juce::sendNotificationSync);
        EXPECT_EQ (w.editor->getScalingSelector().getText(), "150%");
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
        // The editor keeps its logical size and tab bounds; only the global scale changes.
        EXPECT_EQ (w.editor->getWidth(), 1110);
        EXPECT_EQ (w.editor->getHeight(), 680);
        EXPECT_EQ (w.editor->getTabs().getBounds(), juce::Rectangle<int> (0, 80, 1110, 560));

        // A new window starts at 100% again.
        w.open();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] { EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f); });
}

TEST (Window, AboutBoxShowsTheProductAndVersion)
{
    // A message box needs a real display, so without one the test is skipped instead of failing.
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "message boxes need a display (run under xvfb-run)";

    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] { w.editor->getAboutButton().triggerClick(); });
    // The alert is counted from the test thread, because the click only starts it and the box
    // appears asynchronously.
    ASSERT_TRUE (px3test::waitUntil ([] { return alerts::countFromTestThread() == 1; }));

    px3test::runOnMessageThread ([&] {
        const auto shown = alerts::describe (*alerts::current());
        EXPECT_EQ (shown.title, "Pellaro PX3 Control 1.0.3");
        EXPECT_TRUE (shown.message.startsWith ("The Pellaro PX3 Control software gives you the ability to save and recall "
                                               "settings to the Pellaro PX3 hardware connected by USB or Network."));
        EXPECT_EQ (shown.buttons, 1);
        EXPECT_EQ (shown.icon, juce::MessageBoxIconType::NoIcon);
        // Answering OK closes the box. The count then drops back to zero, which the wait below
        // checks.
        alerts::answer ("OK");
    });
    EXPECT_TRUE (px3test::waitUntil ([] { return alerts::countFromTestThread() == 0; }));
}

TEST (Window, ClosingTheWindowTakesItsOpenMessageBoxWithIt)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "message boxes need a display (run under xvfb-run)";

    WindowOnMessageThread window;
    auto& w = *window;
    px3test::runOnMessageThread ([&] { w.editor->getAboutButton().triggerClick(); });
    ASSERT_TRUE (px3test::waitUntil ([] { return alerts::countFromTestThread() == 1; }));
    // The window is destroyed while its about box is still open. After the queue runs, no alert
    // may remain.
    px3test::runOnMessageThread ([&] { w.editor.reset(); });
    px3test::settle();
    px3test::runOnMessageThread ([&] { EXPECT_EQ (alerts::count(), 0); });
}

TEST (Window, OpensAndClosesRepeatedlyAndSideBySide)
{
    WindowOnMessageThread firstWindow, secondWindow;
    auto& first = *firstWindow;
    auto& second = *secondWindow;
    for (int i = 0; i < 5; ++i)
    {
        px3test::runOnMessageThread ([&] {
            // open() constructs the new editor before the unique_ptr destroys the old one, so for
            // a moment two windows share one fixture's parameters and device manager.
            first.open();
            second.open();
            first.tick();
            second.tick();
        });
        px3test::settle();
    }

    px3test::runOnMessageThread ([&] {
        // Both windows are closed before their parameters change. settle then runs anything
        // posted, which must not reach a destroyed window.
        first.editor.reset();
        second.editor.reset();
        // Nothing of the closed windows still listens to the parameters.
        first.parameters.set ("mode", 1.0f);
        second.parameters.set ("mode", 2.0f);
    });
    px3test::settle();
}

TEST (Window, CompareBarSwitchesAndCopiesTheSettingsAndFollowsARestoredProject)
{
    WindowOnMessageThread window;
    auto& w = *window;
    // Builds the copy button's label: the source slot, a separator and the target slot.
    const auto arrow = [] (const char* from, const char* to) {
        return juce::String (from) + juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")) + to;
    };

    // A: +4.5 dB in Stereo, copied into B; then A becomes -6 dB in Mid Side.
    px3test::runOnMessageThread ([&] {
        auto& bar = w.editor->getCompareBar();
        EXPECT_EQ (bar.getCompareButton().getButtonText(), "A");
        EXPECT_FALSE (bar.getCompareButton().getToggleState());
        EXPECT_EQ (bar.getCopyButton().getButtonText(), arrow ("A", "B"));
        w.parameters.set ("gain_lo_left", 4.5f);
        w.parameters.set ("mode", 1.0f);
        // Copies A, which holds +4.5 dB in stereo, into B.
        bar.getCopyButton().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        w.parameters.set ("gain_lo_left", -6.0f);
        w.parameters.set ("mode", 2.0f);
        // Earlier records are dropped, so the check after the switch counts only what the switch
        // sent to the hardware: exactly one sendState.
        w.remote.clearRecords();
        w.editor->getCompareBar().getCompareButton().triggerClick();
    });
    px3test::settle();

    juce::MemoryBlock project;
    px3test::runOnMessageThread ([&] {
        auto& bar = w.editor->getCompareBar();
        EXPECT_EQ (bar.getCompareButton().getButtonText(), "B");
        EXPECT_TRUE (bar.getCompareButton().getToggleState());
        EXPECT_EQ (bar.getCopyButton().getButtonText(), arrow ("B", "A"));
        EXPECT_EQ (bar.getCopyButton().getTitle(), "Copy setting B to A");
        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_left"), 4.5f);
        EXPECT_FLOAT_EQ (w.parameters.get ("mode"), 1.0f);
        EXPECT_TRUE (w.editor->getModeController().stereoButton.getToggleState());
        // Switching to B also restores B's mode, so the view follows into stereo and disables the
        // right knobs.
        EXPECT_FALSE (w.editor->getEqPage().getRightChannel().getKnobSection().findKnob ("gain_lo")->isEnabled());

        const auto records = w.remote.records();
        ASSERT_EQ (records.size(), 1u);
        EXPECT_EQ (records[0].type, LinkCommandType::sendState);

        // The project is saved while B is live. Switching back to A afterwards gives the restore
        // something to change.
        w.pluginState.getStateInformation (project);
        bar.getCompareButton().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (w.editor->getCompareBar().getCompareButton().getButtonText(), "A");
        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_left"), -6.0f);
    });

    // A host restores the project with B live on a thread of its own.
    juce::ignoreUnused (w.pluginState.restoreParameters (project.getData(), (int) project.getSize()));
    // The restore runs on the test thread, and its updates reach the window through the queue.
    // Only after settle does the bar show B again with B's 4.5 dB.
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (w.editor->getCompareBar().getCompareButton().getButtonText(), "B");
        EXPECT_EQ (w.editor->getCompareBar().getCopyButton().getButtonText(), arrow ("B", "A"));
        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_left"), 4.5f);
    });
}
