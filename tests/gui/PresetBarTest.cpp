// The two preset bars with real preset files in the test's private data folder: stepping,
// reloading and choosing presets in either bar, saving from the moment the dialog returns a file,
// and renaming and deleting from the list's pop-up menu, answering its message boxes.
#include "AlertAnswers.h"
#include "MessageThread.h"
#include "Rendering.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

namespace
{
// Opens the plug-in window, empties the preset folder and writes three presets, so every test
// starts from the same three files and a low gain of 0 on the left channel.
struct Presets
{
    // The window is declared before the reference, so it is built first and w can bind to the
    // fixture it holds.
    WindowOnMessageThread window;
    WindowFixture& w = *window;
    // Filled in the constructor from the left bar's preset manager; every test reads and writes
    // files here.
    juce::File folder;

    Presets()
    {
        // All the setup runs on the message thread, since it touches the editor and its
        // components.
        px3test::runOnMessageThread ([this] {
            folder = w.editor->getPresetPanel (true).getPresetManager().getFolder();
            // Removes files and subfolders alike, so nothing left behind by another test changes
            // the list or blocks a name.
            for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                f.deleteRecursively();

            // Three presets of the left channel, each with its own low gain.
            auto& left = w.editor->getPresetPanel (true);
            // Each preset carries its own low gain, so the value of gain_lo_left or gain_lo_right
            // after a load shows which preset was loaded.
            const std::pair<const char*, float> presets[] = { { "Alpha", 1.5f }, { "Beta", 3.0f }, { "Gamma", -4.5f } };
            for (const auto& [name, gain] : presets)
            {
                // The gain is set before each save so that the saved file records it.
                w.parameters.set ("gain_lo_left", gain);
                // The right bar's list is passed as well, so both lists learn of each new preset.
                left.saveToChosenFile (folder.getChildFile (juce::String (name) + ".preset"), w.editor->getPresetPanel (false).getPresetList());
            }
            // Going back to 0 after saving means any later load is visible as a change.
            w.parameters.set ("gain_lo_left", 0.0f);
        });
        // Lets the messages queued by the saves run before the test starts.
        px3test::settle();
    }

    // true selects the left bar and false the right one.
    PresetPanel& bar (bool left) { return w.editor->getPresetPanel (left); }
    // The left bar's manager gives the preset names in list order; the step indices and the list
    // ids below rely on this order.
    juce::StringArray names() { return bar (true).getPresetManager().getPresets(); }
    float gainOfPreset (const juce::String& name)
    {
        // Repeats the gains saved in the constructor; at() throws for any other name.
        const std::map<juce::String, float> gains { { "Alpha", 1.5f }, { "Beta", 3.0f }, { "Gamma", -4.5f } };
        return gains.at (name);
    }

    // Chooses a preset in a bar's list, as the user would: it is loaded into that bar's channel.
    void choose (bool left, const juce::String& name)
    {
        auto& list = bar (left).getPresetList();
        // The list's ids are the index plus 1, because id 0 means nothing is selected; for example
        // Beta at index 1 gets id 2. The synchronous notification loads the preset before this
        // call returns.
        list.setSelectedId (names().indexOf (name) + 1, juce::sendNotificationSync);
    }
};

// The pop-up menu the window has open, found as a screen reader finds it.
juce::Component* openMenu()
{
    // Walks the modal components and returns the first whose accessibility role is a pop-up menu,
    // or nullptr if none is open.
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* handler = modal.getModalComponent (i)->getAccessibilityHandler())
            if (handler->getRole() == juce::AccessibilityRole::popupMenu)
                return modal.getModalComponent (i);
    return nullptr;
}

// Searches the children depth first and returns the handler of the first one whose accessible
// title equals the text, or nullptr.
juce::AccessibilityHandler* menuEntry (juce::Component& menu, const juce::String& text)
{
    for (auto* child : menu.getChildren())
    {
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return handler;
        if (auto* found = menuEntry (*child, text))
            return found;
    }
    return nullptr;
}

// Opens a bar's pop-up; true when it shows the entry, enabled or not as expected.
bool popupOffers (PresetPanel& bar, const juce::String& entry, bool enabled)
{
    // The menu is looked for straight after showPopup, with no message loop in between.
    bar.getPresetList().showPopup();
    auto* menu = openMenu();
    auto* handler = menu != nullptr ? menuEntry (*menu, entry) : nullptr;
    // Only the menuItem role counts as enabled; any other role of a found entry is treated as
    // disabled.
    const auto isEnabled = handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem;
    // A missing menu or entry makes this false whichever state was expected.
    return handler != nullptr && isEnabled == enabled;
}

// Opens a bar's pop-up and picks an entry; what it does follows on later messages.
void pick (PresetPanel& bar, const juce::String& entry)
{
    bar.getPresetList().showPopup();
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    auto* handler = menuEntry (*menu, entry);
    ASSERT_NE (handler, nullptr) << entry;
    // The press action fails on an entry that cannot be pressed, which is reported as disabled.
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press)) << entry << " is disabled";
}

void closeMenus()
{
    // Closes every open pop-up menu, so the next showPopup opens a fresh one.
    juce::PopupMenu::dismissAllActiveMenus();
}

// Types into the open text box and clicks a button.
void answerWithText (const juce::String& text, const juce::String& button)
{
    // The current alert window must have a text editor named "text"; its contents are replaced
    // before the button is clicked.
    auto* box = alerts::current();
    ASSERT_NE (box, nullptr);
    ASSERT_NE (box->getTextEditor ("text"), nullptr);
    box->getTextEditor ("text")->setText (text);
    alerts::answer (button);
}
} // namespace

// Previous, next and reload on both bars, each starting from a chosen current preset.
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

        // With the names in list order: from an unknown name, previous goes to the last and next
        // to the first; previous from the first wraps to index 2 and next from the last wraps to
        // 0; reload keeps index 1; reloading an unknown name loads nothing.
        const Step steps[] = { { -1, 0, 2 }, { -1, 1, 0 }, { 0, 0, 2 }, { 0, 1, 1 }, { 2, 1, 0 }, { 1, 2, 1 }, { -1, 2, -1 } };

        for (const auto& s : steps)
        {
            SCOPED_TRACE (channel + " start " + juce::String (s.start) + " button " + juce::String (s.button));
            float otherGain = 0.0f;

            px3test::runOnMessageThread ([&] {
                auto& bar = p.bar (left);
                const auto names = p.names();
                // Sets the current name without loading it; "Missing" is not in the list.
                bar.getPresetManager().setCurrentPreset (s.start >= 0 ? names[s.start] : juce::String ("Missing"));
                // Setting 9 first makes a load visible, and a step that loads nothing leaves 9 in
                // place.
                w.parameters.set ("gain_lo_" + channel, 9.0f);
                // The other channel's gain is recorded so the check below can prove the step never
                // touched it.
                otherGain = w.parameters.get ("gain_lo_" + other);
                // Clears the records so that exactly the state sent by this one click is counted.
                w.remote.clearRecords();

                juce::Button* buttons[] = { &bar.getPreviousButton(), &bar.getNextButton(), &bar.getReloadButton() };
                buttons[s.button]->triggerClick();
            });
            // The click's effects may run on later messages, so they are let through before
            // checking.
            px3test::settle();

            px3test::runOnMessageThread ([&] {
                auto& bar = p.bar (left);
                const auto names = p.names();

                if (s.expected >= 0)
                {
                    EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_" + channel), p.gainOfPreset (names[s.expected]));
                    EXPECT_EQ (bar.getPresetList().getText(), names[s.expected]);
                    EXPECT_EQ (bar.getPresetManager().getCurrentPreset(), names[s.expected]);
                }
                else
                {
                    EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_" + channel), 9.0f); // nothing loaded
                }

                // Only the bar's own channel may change.
                EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_" + other), otherGain);
                // Every step sends the state once, including a reload that loads nothing.
                EXPECT_EQ (w.remote.countRecords (LinkCommandType::sendState), 1);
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
        // Selecting Beta in the right list loads into the right channel only: right becomes 3.0
        // and left keeps 6.0.
        right.setSelectedId (beta + 1, juce::sendNotificationSync);

        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_right"), 3.0f);
        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_left"), 6.0f);
        EXPECT_EQ (w.remote.countRecords (LinkCommandType::sendState), 1);
        EXPECT_EQ (p.bar (false).getPresetManager().getCurrentPreset(), "Beta");
    });
}

TEST (PresetBar, SavingAddsThePresetToBothListsAndKeepsTheOtherSelection)
{
    Presets p;
    auto& w = p.w;
    // A folder beside the system temporary file, not the preset folder.
    const auto elsewhere = juce::File::createTempFile ("").getParentDirectory().getChildFile ("px3-elsewhere");

    px3test::runOnMessageThread ([&] {
        auto& left = p.bar (true);
        auto& right = p.bar (false);
        const auto names = p.names();
        // Selects Gamma on the right without loading it, to check that the save leaves this
        // selection alone.
        right.getPresetList().setSelectedId (names.indexOf ("Gamma") + 1, juce::dontSendNotification);

        w.parameters.set ("gain_lo_left", -1.5f);
        // The dialog returned a file in another folder: the preset goes into the preset folder.
        left.saveToChosenFile (elsewhere.getChildFile ("Delta.preset"), right.getPresetList());

        // Only the file name from the dialog is used: the preset lands in the preset folder and
        // nothing is written to the other folder.
        EXPECT_TRUE (p.folder.getChildFile ("Delta.preset").existsAsFile());
        EXPECT_FALSE (elsewhere.getChildFile ("Delta.preset").exists());
        // Both lists grow from 3 to 4 entries.
        EXPECT_EQ (left.getPresetList().getNumItems(), 4);
        EXPECT_EQ (right.getPresetList().getNumItems(), 4);
        // The saving bar switches to the new preset while the other bar stays on Gamma.
        EXPECT_EQ (left.getPresetList().getText(), "Delta");
        EXPECT_EQ (right.getPresetList().getText(), "Gamma");
        EXPECT_EQ (left.getPresetManager().getCurrentPreset(), "Delta");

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
        left.getPresetManager().setCurrentPreset ("Alpha");
        // The current preset is Alpha before the failed save, so the check afterwards can see that
        // it stays.
        left.saveToChosenFile (p.folder.getChildFile ("Blocked.preset"), p.bar (false).getPresetList());
    });

    // The message box may open on a later message, so the test thread waits for it.
    EXPECT_TRUE (px3test::waitUntil ([] { return alerts::countFromTestThread() == 1; }));
    px3test::runOnMessageThread ([&] {
        ASSERT_NE (alerts::current(), nullptr);
        const auto shown = alerts::describe (*alerts::current());
        EXPECT_EQ (shown.title, "Preset Not Saved");
        EXPECT_TRUE (shown.message.contains ("Blocked"));
        EXPECT_EQ (shown.icon, juce::MessageBoxIconType::WarningIcon);
        alerts::answer ("OK");

        auto& left = p.bar (true);
        // A failed save does not make the blocked name current or show it in the list.
        EXPECT_EQ (left.getPresetManager().getCurrentPreset(), "Alpha");
        EXPECT_NE (left.getPresetList().getText(), "Blocked");
        // Removes the blocking folder once the check is done.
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
        // Only the right bar's save button is clicked.
        p.bar (false).getSaveButton().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        // The dialog belongs to the bar whose button was clicked; the other bar has none.
        EXPECT_EQ (p.bar (true).getSaveDialog(), nullptr);
        EXPECT_NE (p.bar (false).getSaveDialog(), nullptr);

        // Close whatever dialog opened, as Cancel would.
        auto& modal = *juce::ModalComponentManager::getInstance();
        // Closing a modal component removes it from the manager, so the count is read again on
        // each pass until none remain.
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
        // Deletes only the preset files, leaving the folder itself.
        for (const auto& f : p.folder.findChildFiles (juce::File::findFiles, false, "*.preset"))
            f.deleteFile();
        w.open();
        auto& left = p.bar (true);
        // With no presets the list is empty and shows "Preset" as its placeholder.
        EXPECT_EQ (left.getPresetList().getNumItems(), 0);
        EXPECT_EQ (left.getPresetList().getTextWhenNothingSelected(), "Preset");
        w.remote.clearRecords();
        // Next with nothing to step to still sends the state once.
        left.getNextButton().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] { EXPECT_EQ (w.remote.countRecords (LinkCommandType::sendState), 1); });
}

TEST (PresetBar, TheMenuOffersRenameAndDeleteOnlyForAPresetFileAndStillLoadsPresets)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "pop-up menus need a display (run under xvfb-run)";

    Presets p;
    auto& w = p.w;

    // An empty name, a name with no file and an existing preset; only the last should enable
    // Rename and Delete.
    for (const auto& [current, enabled] : { std::pair<const char*, bool> { "", false }, { "Missing", false }, { "Beta", true } })
    {
        // The structured bindings are copied into init-captures so the lambda can use them by
        // name.
        px3test::runOnMessageThread ([&, current = current, enabled = enabled] {
            p.bar (true).getPresetManager().setCurrentPreset (current);
            EXPECT_TRUE (popupOffers (p.bar (true), "Rename preset...", enabled)) << current;
            // Each menu is closed before the next one is opened.
            closeMenus();
            EXPECT_TRUE (popupOffers (p.bar (true), "Delete preset...", enabled)) << current;
            closeMenus();
        });
        px3test::settle();
    }

    // The presets above the entries still load as before.
    px3test::runOnMessageThread ([&] {
        w.remote.clearRecords();
        // Picking a preset entry in the right bar's menu loads it into the right channel, as
        // choosing in the list does.
        pick (p.bar (false), "Gamma");
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        // Gamma was saved with a low gain of -4.5.
        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_right"), -4.5f);
        EXPECT_EQ (p.bar (false).getPresetList().getText(), "Gamma");
        EXPECT_EQ (w.remote.countRecords (LinkCommandType::sendState), 1);
    });
}

TEST (PresetBar, RenamingFromTheMenuMovesTheFileAndBothBarsFollow)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "message boxes need a display (run under xvfb-run)";

    Presets p;
    auto& w = p.w;
    // The file's content is read before the rename, to prove the move keeps it unchanged.
    const auto content = p.folder.getChildFile ("Beta.preset").loadFileAsString();

    px3test::runOnMessageThread ([&] {
        // Both bars are on Beta, so both must follow the rename.
        p.choose (true, "Beta");
        p.choose (false, "Beta");
        w.parameters.set ("gain_lo_left", 7.5f); // changed since loading: a rename must not reload
        w.remote.clearRecords();
        // Choosing the entry opens a box asking for the new name.
        pick (p.bar (true), "Rename preset...");
    });
    px3test::settle();

    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (alerts::count(), 1);
        ASSERT_NE (alerts::current(), nullptr);
        const auto shown = alerts::describe (*alerts::current());
        EXPECT_EQ (shown.title, "Rename Preset");
        EXPECT_EQ (shown.message, "Enter a new name for the preset 'Beta'.");
        EXPECT_EQ (shown.buttons, 2);
        // The text box starts filled with the current name.
        EXPECT_EQ (alerts::current()->getTextEditorContents ("text"), "Beta");
        EXPECT_EQ (p.bar (true).getPresetList().getText(), "Beta") << "choosing the entry selects nothing";

        // The spaces around the typed name are trimmed, so the file becomes Bravo.preset.
        answerWithText ("  Bravo ", "Rename");
    });
    px3test::settle();

    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (alerts::count(), 0);
        // The file moved under its new name with the same content.
        EXPECT_FALSE (p.folder.getChildFile ("Beta.preset").exists());
        EXPECT_EQ (p.folder.getChildFile ("Bravo.preset").loadFileAsString(), content);

        for (const bool left : { true, false })
        {
            auto& bar = p.bar (left);
            // The rename replaces an entry, so both lists still hold 3 items and both show Bravo.
            EXPECT_EQ (bar.getPresetList().getNumItems(), 3);
            EXPECT_EQ (bar.getPresetList().getText(), "Bravo");
            EXPECT_EQ (bar.getPresetManager().getCurrentPreset(), "Bravo");
        }

        // A rename neither reloads the preset nor sends the state, so the 7.5 set earlier
        // survives.
        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_left"), 7.5f);
        EXPECT_EQ (w.remote.countRecords (LinkCommandType::sendState), 0);

        // Reload reads the preset under its new name.
        p.bar (true).getReloadButton().triggerClick();
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        // The reload reads Bravo.preset, which holds Beta's gain of 3.0.
        EXPECT_FLOAT_EQ (w.parameters.get ("gain_lo_left"), 3.0f);
        EXPECT_EQ (p.bar (true).getPresetList().getText(), "Bravo");
    });
}

TEST (PresetBar, ARefusedOrFailedRenameIsReportedAndChangesNothing)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "message boxes need a display (run under xvfb-run)";

    Presets p;
    // A folder with content where the renamed file would go: the move fails even for root.
    p.folder.getChildFile ("Blocked.preset").getChildFile ("keep").create();

    // A name differing from Gamma only in case counts as existing, spaces alone count as no name,
    // a slash is forbidden, and the blocked target makes the move itself fail; the last message
    // goes on after the given start.
    const std::pair<const char*, const char*> cases[] = {
        { "gAMMA", "A preset named 'Gamma' already exists." },
        { "   ", "Enter a name for the preset." },
        { "Left/Right", "A preset name cannot contain any of these characters: < > : \" / \\ | ? *" },
        { "Blocked", "The preset 'Alpha' could not be renamed in " },
    };

    for (const auto& [typed, message] : cases)
    {
        SCOPED_TRACE (typed);
        px3test::runOnMessageThread ([&] {
            // Alpha is chosen again on each pass, so every case renames the same preset.
            p.choose (true, "Alpha");
            pick (p.bar (true), "Rename preset...");
        });
        px3test::settle();
        // typed is copied into the capture because the lambda cannot refer to the structured
        // binding.
        px3test::runOnMessageThread ([&, typed = typed] { answerWithText (typed, "Rename"); });
        px3test::settle();

        px3test::runOnMessageThread ([&, message = message] {
            ASSERT_NE (alerts::current(), nullptr);
            const auto shown = alerts::describe (*alerts::current());
            EXPECT_EQ (shown.title, "Preset Not Renamed");
            // startsWith, because the message for the failed move continues after the given text.
            EXPECT_TRUE (shown.message.startsWith (message)) << shown.message;
            EXPECT_EQ (shown.icon, juce::MessageBoxIconType::WarningIcon);
            alerts::answer ("OK");
        });
        px3test::settle();
    }

    // Cancelled.
    px3test::runOnMessageThread ([&] { pick (p.bar (true), "Rename preset..."); });
    px3test::settle();
    // Text is typed before Cancel to show that cancelling ignores it.
    px3test::runOnMessageThread ([&] { answerWithText ("Omega", "Cancel"); });
    px3test::settle();

    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (alerts::count(), 0);
        auto names = p.names();
        // The names are sorted so the check does not depend on list order.
        names.sort (false);
        EXPECT_EQ (names, juce::StringArray ({ "Alpha", "Beta", "Gamma" }));
        // After all the failures and the cancel, Alpha is still selected and current.
        EXPECT_EQ (p.bar (true).getPresetList().getText(), "Alpha");
        EXPECT_EQ (p.bar (true).getPresetManager().getCurrentPreset(), "Alpha");
        p.folder.getChildFile ("Blocked.preset").deleteRecursively();
    });
}

TEST (PresetBar, DeletingAsksFirstThenBothBarsForgetThePreset)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "message boxes need a display (run under xvfb-run)";

    Presets p;
    auto& w = p.w;

    // Cancel comes first, so the file must still exist when Delete is answered on the second pass.
    for (const auto* answer : { "Cancel", "Delete" })
    {
        SCOPED_TRACE (answer);
        px3test::runOnMessageThread ([&] {
            p.choose (true, "Alpha");
            p.choose (false, "Alpha");
            w.remote.clearRecords();
            pick (p.bar (true), "Delete preset...");
        });
        px3test::settle();

        px3test::runOnMessageThread ([&] {
            ASSERT_NE (alerts::current(), nullptr);
            const auto shown = alerts::describe (*alerts::current());
            EXPECT_EQ (shown.title, "Delete Preset");
            EXPECT_EQ (shown.message, "Delete the preset 'Alpha'? This cannot be undone.");
            EXPECT_EQ (shown.icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_TRUE (p.folder.getChildFile ("Alpha.preset").existsAsFile()) << "nothing is deleted before the answer";
            // The answer is the button label of this pass.
            alerts::answer (answer);
        });
        px3test::settle();
    }

    px3test::runOnMessageThread ([&] {
        EXPECT_EQ (alerts::count(), 0);
        // Only the second pass, answered with Delete, removes the file.
        EXPECT_FALSE (p.folder.getChildFile ("Alpha.preset").exists());

        for (const bool left : { true, false })
        {
            auto& bar = p.bar (left);
            // Both bars drop the deleted preset, leaving 2 entries, and both are left with no
            // current preset.
            EXPECT_EQ (bar.getPresetList().getNumItems(), 2);
            EXPECT_EQ (bar.getPresetList().getText(), "");
            EXPECT_EQ (bar.getPresetManager().getCurrentPreset(), "");
        }

        // Deleting loads nothing and sends no state.
        EXPECT_EQ (w.remote.countRecords (LinkCommandType::sendState), 0);

        // With no current preset, Next starts at the first one again.
        p.bar (true).getNextButton().triggerClick();
    });
    px3test::settle();
    // Next with no current preset selects the first name in the list.
    px3test::runOnMessageThread ([&] { EXPECT_EQ (p.bar (true).getPresetList().getText(), p.names()[0]); });

    // A preset that vanished while the question was open is reported, not silently passed over.
    px3test::runOnMessageThread ([&] { pick (p.bar (true), "Delete preset..."); });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        // After that Next the current preset is the first name; its file is deleted while the
        // question is still open.
        const auto name = p.bar (true).getPresetManager().getCurrentPreset();
        p.folder.getChildFile (name + ".preset").deleteFile();
        alerts::answer ("Delete");
    });
    px3test::settle();
    px3test::runOnMessageThread ([&] {
        ASSERT_NE (alerts::current(), nullptr);
        EXPECT_EQ (alerts::describe (*alerts::current()).title, "Preset Not Deleted");
        // The reason is at the end of the message, after the preset's name.
        EXPECT_TRUE (alerts::describe (*alerts::current()).message.endsWith ("' no longer exists."));
        alerts::answer ("OK");
    });
    px3test::settle();
}

TEST (PresetBar, SnapshotOfTheOpenMenuAndTheRenameBox)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "pop-up menus need a display (run under xvfb-run)";

    Presets p;
    px3test::runOnMessageThread ([&] {
        p.choose (true, "Beta");
        // The menu for Beta is opened and left open while it is rendered.
        p.bar (true).getPresetList().showPopup();
        auto* menu = openMenu();
        ASSERT_NE (menu, nullptr);

        // The window is not on screen, so the menu's screen position is its place in the window.
        auto image = rendering::render (*p.w.editor);
        {
            // The Graphics object lives only in this block, so it is gone before the image is
            // written.
            juce::Graphics g (image);
            // The rendered menu is drawn over the window at the menu's own screen position.
            g.drawImageAt (rendering::render (*menu), menu->getScreenX(), menu->getScreenY());
        }
        EXPECT_TRUE (rendering::writePng (image, "window_preset_menu.png"));

        auto* rename = menuEntry (*menu, "Rename preset...");
        ASSERT_NE (rename, nullptr);
        // Pressing the entry opens the rename box, which is rendered once it appears.
        rename->getActions().invoke (juce::AccessibilityActionType::press);
    });
    px3test::settle();

    px3test::runOnMessageThread ([&] {
        ASSERT_NE (alerts::current(), nullptr);
        EXPECT_TRUE (rendering::writePng (rendering::render (*alerts::current()), "preset_rename_box.png"));
        // Cancel closes the box and renames nothing.
        alerts::answer ("Cancel");
    });
    px3test::settle();
}
