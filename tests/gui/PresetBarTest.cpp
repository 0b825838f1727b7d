// The two preset bars with real preset files in the test's private data folder: stepping,
// reloading and choosing presets in either bar, and saving from the moment the dialog returns a file.
#include "AlertAnswers.h"
#include "MessageThread.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

namespace
{
struct Presets
{
    WindowOnMessageThread window;
    WindowFixture& w = *window;
    juce::File folder;

    Presets()
    {
        px3test::runOnMessageThread ([this] {
            folder = w.editor->getPresetPanel (true).getPresetManager().presetFolder;
            for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                f.deleteRecursively();

            // Three presets of the left channel, each with its own low gain.
            auto& left = w.editor->getPresetPanel (true);
            const std::pair<const char*, float> presets[] = { { "Alpha", 1.5f }, { "Beta", 3.0f }, { "Gamma", -4.5f } };
            for (const auto& [name, gain] : presets)
            {
                w.parameters.set ("gain_lo_left", gain);
                left.saveToChosenFile (folder.getChildFile (juce::String (name) + ".preset"), w.editor->getPresetPanel (false).getPresetList());
            }
            w.parameters.set ("gain_lo_left", 0.0f);
        });
        px3test::settle();
    }

    PresetPanel& bar (bool left) { return w.editor->getPresetPanel (left); }
    juce::StringArray names() { return bar (true).getPresetManager().getAllPresets(); }
    float gainOfPreset (const juce::String& name)
    {
        const std::map<juce::String, float> gains { { "Alpha", 1.5f }, { "Beta", 3.0f }, { "Gamma", -4.5f } };
        return gains.at (name);
    }
};
} // namespace

TEST (PresetBar, StepsWrapAroundInTheListOrderAndSendTheState)
{
    Presets p;
    auto& w = p.w;

    px3test::runOnMessageThread ([&] { ASSERT_EQ (p.names().size(), 3); });

    for (const bool left : { true, false })
    {
        const juce::String channel = left ? "left" : "right";
        const juce::String other = left ? "right" : "left";

        struct Step
        {
            int start;     // index of the current preset, -1 for a name not in the list
            int button;    // 0 previous, 1 next, 2 reload
            int expected;  // index loaded, -1 for none
        };

        const Step steps[] = { { -1, 0, 2 }, { -1, 1, 0 }, { 0, 0, 2 }, { 0, 1, 1 }, { 2, 1, 0 }, { 1, 2, 1 }, { -1, 2, -1 } };

        for (const auto& s : steps)
        {
            SCOPED_TRACE (channel + " start " + juce::String (s.start) + " button " + juce::String (s.button));
            float otherGain = 0.0f;

            px3test::runOnMessageThread ([&] {
                auto& bar = p.bar (left);
                const auto names = p.names();
                bar.getPresetManager().currentPreset = s.start >= 0 ? names[s.start] : juce::String ("Missing");
                w.parameters.set ("gain_lo_" + channel, 9.0f);
                otherGain = w.parameters.get ("gain_lo_" + other);
                w.remote.clearRecords();

                juce::Button* buttons[] = { &bar.getPreviousButton(), &bar.getNextButton(), &bar.getReloadButton() };
                buttons[s.button]->triggerClick();
            });
            px3test::settle();

            px3test::runOnMessageThread ([&] {
                auto& bar = p.bar (left);
                const auto names = p.names();

                if (s.expected >= 0)
                {
                    EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_" + channel), p.gainOfPreset (names[s.expected]));
                    EXPECT_EQ (bar.getPresetList().getText(), names[s.expected]);
                    EXPECT_EQ (bar.getPresetManager().currentPreset.toString(), names[s.expected]);
                }
                else
                {
                    EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_" + channel), 9.0f); // nothing loaded
                }

                EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_" + other), otherGain);
                EXPECT_EQ (w.remote.countRecords (HidCommandType::sendState), 1);
            });
        }
    }
}

TEST (PresetBar, ChoosingInTheListLoadsIntoThatBarsChannelOnly)
{
    Presets p;
    auto& w = p.w;

    px3test::runOnMessageThread ([&] {
        const auto names = p.names();
        const auto beta = names.indexOf ("Beta");
        w.parameters.set ("gain_lo_left", 6.0f);
        w.remote.clearRecords();

        auto& right = p.bar (false).getPresetList();
        right.setSelectedId (beta + 1, juce::sendNotificationSync);

        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_right"), 3.0f);
        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_left"), 6.0f);
        EXPECT_EQ (w.remote.countRecords (HidCommandType::sendState), 1);
        EXPECT_EQ (p.bar (false).getPresetManager().currentPreset.toString(), "Beta");
    });
}

TEST (PresetBar, SavingAddsThePresetToBothListsAndKeepsTheOtherSelection)
{
    Presets p;
    auto& w = p.w;
    const auto elsewhere = juce::File::createTempFile ("").getParentDirectory().getChildFile ("px3-elsewhere");

    px3test::runOnMessageThread ([&] {
        auto& left = p.bar (true);
        auto& right = p.bar (false);
        const auto names = p.names();
        right.getPresetList().setSelectedId (names.indexOf ("Gamma") + 1, juce::dontSendNotification);

        w.parameters.set ("gain_lo_left", -1.5f);
        // The dialog returned a file in another folder: the preset goes into the preset folder.
        left.saveToChosenFile (elsewhere.getChildFile ("Delta.preset"), right.getPresetList());

        EXPECT_TRUE (p.folder.getChildFile ("Delta.preset").existsAsFile());
        EXPECT_FALSE (elsewhere.getChildFile ("Delta.preset").exists());
        EXPECT_EQ (left.getPresetList().getNumItems(), 4);
        EXPECT_EQ (right.getPresetList().getNumItems(), 4);
        EXPECT_EQ (left.getPresetList().getText(), "Delta");
        EXPECT_EQ (right.getPresetList().getText(), "Gamma");
        EXPECT_EQ (left.getPresetManager().currentPreset.toString(), "Delta");

        // Cancelled: nothing changes.
        left.saveToChosenFile ({}, right.getPresetList());
        EXPECT_EQ (left.getPresetList().getNumItems(), 4);
    });
}

TEST (PresetBar, APresetThatCannotBeWrittenIsReportedAndNotShownAsSaved)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "message boxes need a display (run under xvfb-run)";

    Presets p;
    auto& w = p.w;

    px3test::runOnMessageThread ([&] {
        // A folder with content where the file would go: the write fails even for root.
        p.folder.getChildFile ("Blocked.preset").getChildFile ("keep").create();
        auto& left = p.bar (true);
        left.getPresetManager().currentPreset = "Alpha";
        left.saveToChosenFile (p.folder.getChildFile ("Blocked.preset"), p.bar (false).getPresetList());
    });

    EXPECT_TRUE (px3test::waitUntil ([] { return alerts::countFromTestThread() == 1; }));
    px3test::runOnMessageThread ([&] {
        ASSERT_NE (alerts::current(), nullptr);
        const auto shown = alerts::describe (*alerts::current());
        EXPECT_EQ (shown.title, "Preset Not Saved");
        EXPECT_TRUE (shown.message.contains ("Blocked"));
        EXPECT_EQ (shown.icon, juce::MessageBoxIconType::WarningIcon);
        alerts::answer ("OK");

        auto& left = p.bar (true);
        EXPECT_EQ (left.getPresetManager().currentPreset.toString(), "Alpha");
        EXPECT_NE (left.getPresetList().getText(), "Blocked");
        p.folder.getChildFile ("Blocked.preset").deleteRecursively();
    });
    px3test::settle();
    (void) w;
}

TEST (PresetBar, TheSaveButtonOpensTheSaveDialogOfItsOwnBar)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "the save dialog needs a display (run under xvfb-run)";

    Presets p;
    px3test::runOnMessageThread ([&] {
        p.bar (false).getSaveButton().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (p.bar (true).getSaveDialog(), nullptr);
        EXPECT_NE (p.bar (false).getSaveDialog(), nullptr);

        // Close whatever dialog opened, as Cancel would.
        auto& modal = *juce::ModalComponentManager::getInstance();
        while (modal.getNumModalComponents() > 0)
            modal.getModalComponent (0)->exitModalState (0);
    });
    px3test::settle();
}

TEST (PresetBar, AnEmptyListShowsPresetAndStillSendsTheState)
{
    Presets p;
    auto& w = p.w;
    px3test::runOnMessageThread ([&] {
        for (const auto& f : p.folder.findChildFiles (juce::File::findFiles, false, "*.preset"))
            f.deleteFile();
        w.open();
        auto& left = p.bar (true);
        EXPECT_EQ (left.getPresetList().getNumItems(), 0);
        EXPECT_EQ (left.getPresetList().getTextWhenNothingSelected(), "Preset");
        w.remote.clearRecords();
        left.getNextButton().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] { EXPECT_EQ (w.remote.countRecords (HidCommandType::sendState), 1); });
}
