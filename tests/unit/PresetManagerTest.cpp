/*
 * Tests PresetManager, which saves one channel of the processor's parameters as a preset file in
 * its own folder and loads a preset into either channel. It also lists, renames and deletes
 * presets and checks names, and a platform helper that moves a file without replacing another one
 * is tested too. Each fixture builds a processor and a PresetManager on the message thread,
 * pointed at a temporary path as the preset folder. Parameters are set through set() on the
 * message thread and read back normalised through value(). Failures are forced with files placed
 * where folders go, with hostile contents, and with UnwritableFolder, which locks a directory by
 * mode or by the immutable flag.
 */
#include "HostileXml.h"
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "platform/FileMoves.h"
#include "state/PresetManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Presets : ::testing::Test
{
    void SetUp() override
    {
        px3test::runOnMessageThread ([this]
        {
            processor = std::make_unique<AudioPluginAudioProcessor>();
            // The preset folder is the temporary path, so tests never use the real default folder.
            presets = std::make_unique<PresetManager> (processor->getParameterState(), folder.getFile());
        });
    }

    void TearDown() override
    {
        // PresetManager was built over the processor's parameter state, so it is released first.
        px3test::runOnMessageThread ([this] { presets.reset(); processor.reset(); });
    }

    // Returns the normalised 0 to 1 value.
    float value (const juce::String& id) { return processor->getParameterState().getParameter (id)->getValue(); }

    void set (const juce::String& id, float normalised)
    {
        // Sets a normalised value on the message thread, notifying the host as a user change
        // would.
        px3test::runOnMessageThread ([&] { processor->getParameterState().getParameter (id)->setValueNotifyingHost (normalised); });
    }

    juce::TemporaryFile folder;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<PresetManager> presets;
};
} // namespace

TEST (PresetFolder, OnLinuxIsTheUsersDataFolder)
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // The test run must point XDG_DATA_HOME at a throwaway folder whose path contains
    // "px3-test-home-"; otherwise the test stops before any check.
    ASSERT_TRUE (dataHome.contains ("px3-test-home-")) << "tests must never touch the user's own folders";
    EXPECT_EQ (PresetManager::defaultPresetFolder(), juce::File (dataHome).getChildFile ("Velmora_Audio/Pellaro_PX3_Control"));
}

TEST_F (Presets, ALeftPresetLoadedIntoTheRightChangesOnlyTheRightChannel)
{
    set ("gain_lo_left", 0.8f);
    set ("lo_left", 0.25f);
    set ("ins_button_left", 1.0f);
    set ("hi_cut_switch_left", 1.0f);

    // Only the file name of the chosen path is used; the file is written into the preset folder.
    ASSERT_TRUE (presets->savePreset (juce::File ("/somewhere/else/My Vocal.preset"), "left"));
    EXPECT_TRUE (folder.getFile().getChildFile ("My Vocal.preset").existsAsFile()) << "saved in the preset folder, whatever was chosen";
    EXPECT_FALSE (juce::File ("/somewhere/else/My Vocal.preset").exists());

    // The left channel is changed after saving, so a load that touched the left channel would show
    // up.
    set ("gain_lo_left", 0.1f); // the left channel moves on after saving
    const auto leftBefore = processor->getParameterState().copyState().createXml()->toString();

    std::map<juce::String, float> before;
    // Snapshot of every parameter by ID before loading, used to check everything outside the right
    // channel afterwards.
    for (auto* p : processor->getParameters())
        before[dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID()] = p->getValue();

    // The left-channel values stored in the preset land on the matching _right parameters.
    px3test::runOnMessageThread ([&] { presets->loadPreset ("My Vocal", "right"); });

    EXPECT_FLOAT_EQ (value ("gain_lo_right"), 0.8f);
    EXPECT_FLOAT_EQ (value ("lo_right"), 0.25f);
    EXPECT_FLOAT_EQ (value ("ins_button_right"), 1.0f);
    EXPECT_FLOAT_EQ (value ("hi_cut_switch_right"), 1.0f);

    // Every parameter whose ID does not end in _right must be unchanged, including the moved left
    // gain.
    for (const auto& [id, v] : before)
    {
        if (! id.endsWith ("_right"))
        {
            EXPECT_EQ (value (id), v) << id;
        }
    }

    EXPECT_EQ (presets->getCurrentPreset(), "My Vocal");
}

TEST_F (Presets, ThePresetFileHoldsOneChannelUnderBaseNames)
{
    // 0.75 normalised is stored in the file as plain 10 under the base ID "gain_input".
    set ("gain_input_right", 0.75f); // +10 dB
    ASSERT_TRUE (presets->savePreset (juce::File ("Drums.preset"), "right"));

    const auto text = folder.getFile().getChildFile ("Drums.preset").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The file uses CRLF line endings.
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VadedureViridizav");
    // 35 base-named entries followed by a VERSION element at index 35.
    EXPECT_EQ (xml->getNumChildElements(), 36);
    EXPECT_EQ (xml->getChildElement (35)->getTagName(), "VERSION");
    EXPECT_EQ (xml->getChildElement (35)->getStringAttribute ("value"), "1");
    EXPECT_EQ (xml->getChildByAttribute ("id", "gain_input")->getDoubleAttribute ("value"), 10.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", "dynamics_button10")->getStringAttribute ("value"), "");
    // Channel suffixes are stripped, so no _right ID appears.
    EXPECT_EQ (xml->getChildByAttribute ("id", "gain_input_right"), nullptr);
}

TEST_F (Presets, TheListShowsOnlyPresetFilesDirectlyInTheFolder)
{
    const auto dir = folder.getFile();
    // Only A and B qualify. notes.txt and C.preset.bak have other extensions, and sub/D.preset is
    // in a subfolder.
    for (auto name : { "A.preset", "B.preset", "notes.txt", "C.preset.bak" })
        dir.getChildFile (name).replaceWithText ("<x/>");
    dir.getChildFile ("sub").createDirectory();
    dir.getChildFile ("sub/D.preset").replaceWithText ("<x/>");

    auto names = presets->getPresets();
    // A case-sensitive sort, so the check does not depend on the order in which getPresets lists
    // names.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "A", "B" }));
}

TEST_F (Presets, MissingFolderOrUnreadablePresetsChangeNothing)
{
    const auto dir = folder.getFile();
    dir.getChildFile ("folder.preset").createDirectory();
    dir.getChildFile ("garbage.preset").replaceWithText ("<VadedureViridizav><PARAM id=\"gain_lo\" value=");
    dir.getChildFile ("deep.preset").replaceWithText (juce::String::repeatedString ("<a>", 200000));
    const auto hung = px3test::documentThatHungJuceParser();
    dir.getChildFile ("hung.preset").replaceWithData (hung.getData(), hung.getSize());

    const auto before = processor->getParameterState().copyState().createXml()->toString();
    // Cases in order: an empty name, a missing file, a folder named like a preset, truncated XML,
    // 200000-deep nesting, and the HostileXml document. None may change a parameter or set a
    // current preset.
    for (auto name : { "", "missing", "folder", "garbage", "deep", "hung" })
        px3test::runOnMessageThread ([&] { presets->loadPreset (name, "left"); });

    EXPECT_EQ (processor->getParameterState().copyState().createXml()->toString(), before);
    EXPECT_EQ (presets->getCurrentPreset(), "");
}

TEST_F (Presets, APresetThatCannotBeWrittenIsReportedAndNotMadeCurrent)
{
    const auto blocker = folder.getFile().getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("a file where the preset folder should be"));

    // The folder's parent is a file, so the folder cannot be created and the save fails.
    PresetManager unwritable (processor->getParameterState(), blocker.getChildFile ("presets"));
    EXPECT_FALSE (unwritable.savePreset (juce::File ("Lost.preset"), "left"));
    EXPECT_EQ (unwritable.getCurrentPreset(), "");
    EXPECT_FALSE (presets->savePreset (juce::File(), "left")) << "an empty name saves nothing";
}

TEST (PresetNames, OnlyNamesSafeAsFileNamesEverywhereAreAccepted)
{
    // The second entry is the start of the expected refusal. Trailing dots, CONSOLE and COM0 pass;
    // only exact device names are refused, in any case and with or without an extension.
    const std::pair<const char*, const char*> cases[] = {
        // name, start of the refusal (empty: accepted)
        { "Vocal", "" },
        { "Kick @ 60 Hz, #2; bright", "" },
        { "Größe ñ 声", "" },
        { "v1.2", "" },
        { "Trailing dot.", "" },
        { "CONSOLE", "" },
        { "COM0", "" },
        { "", "Enter a name" },
        { "   ", "Enter a name" },
        { " Vocal", "A preset name cannot start or end with a space" },
        { "Vocal ", "A preset name cannot start or end with a space" },
        { ".", "A preset name cannot start with a dot" },
        { "..", "A preset name cannot start with a dot" },
        { ".hidden", "A preset name cannot start with a dot" },
        { "Tab\there", "A preset name cannot contain control characters" },
        { "Line\nbreak", "A preset name cannot contain control characters" },
        { "Del\x7f", "A preset name cannot contain control characters" },
        { "a/b", "A preset name cannot contain any of these characters" },
        { "../escape", "A preset name cannot start with a dot" },
        { "sub/../../escape", "A preset name cannot contain any of these characters" },
        { "a\\b", "A preset name cannot contain any of these characters" },
        { "Left:Right", "A preset name cannot contain any of these characters" },
        { "What?", "A preset name cannot contain any of these characters" },
        { "Star*", "A preset name cannot contain any of these characters" },
        { "<b>", "A preset name cannot contain any of these characters" },
        { "Pipe|", "A preset name cannot contain any of these characters" },
        { "\"Quoted\"", "A preset name cannot contain any of these characters" },
        { "con", "'con' is a device name on Windows" },
        { "NUL.txt", "'NUL.txt' is a device name on Windows" },
        { "Lpt9", "'Lpt9' is a device name on Windows" },
        { "com1", "'com1' is a device name on Windows" },
    };

    for (const auto& [name, refusal] : cases)
    {
        const auto result = PresetManager::checkName (juce::CharPointer_UTF8 (name));
        EXPECT_EQ (result.wasOk(), juce::String (refusal).isEmpty()) << name;
        // Every message starts with an empty string, so this check only constrains refusals.
        EXPECT_TRUE (result.getErrorMessage().startsWith (refusal)) << name << ": " << result.getErrorMessage();
    }

    // The limit is 200 bytes. 101 two-byte "ä" characters make 202 bytes and are refused even
    // though they are only 101 characters.
    EXPECT_TRUE (PresetManager::checkName (juce::String::repeatedString ("a", 200)).wasOk());
    EXPECT_EQ (PresetManager::checkName (juce::String::repeatedString ("a", 201)).getErrorMessage(), "The preset name is too long.");
    EXPECT_TRUE (PresetManager::checkName (juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa4"), 101)).failed())
        << "the limit counts the bytes the file name takes";
}

TEST_F (Presets, ARenamedPresetKeepsItsContentAndTheCurrentPresetFollows)
{
    set ("gain_lo_left", 0.8f);
    ASSERT_TRUE (presets->savePreset (juce::File ("Vocal.preset"), "left"));
    const auto dir = folder.getFile();
    // The file text before renaming, to prove the rename moves content without rewriting it.
    const auto content = dir.getChildFile ("Vocal.preset").loadFileAsString();

    EXPECT_TRUE (presets->renamePreset ("Vocal", "Lead Vocal").wasOk());
    EXPECT_FALSE (dir.getChildFile ("Vocal.preset").exists());
    EXPECT_EQ (dir.getChildFile ("Lead Vocal.preset").loadFileAsString(), content);
    EXPECT_EQ (presets->getCurrentPreset(), "Lead Vocal");
    EXPECT_EQ (presets->getPresets(), juce::StringArray ({ "Lead Vocal" }));

    // Only the case of its own name: allowed, also where the folder ignores case.
    EXPECT_TRUE (presets->renamePreset ("Lead Vocal", "LEAD vocal").wasOk());
    EXPECT_EQ (presets->getPresets(), juce::StringArray ({ "LEAD vocal" }));
    EXPECT_TRUE (presets->renamePreset ("LEAD vocal", "LEAD vocal").wasOk()) << "the same name changes nothing";

    // Renaming a preset that is not the current one leaves the current one alone.
    dir.getChildFile ("Drums.preset").replaceWithText ("<x/>");
    EXPECT_TRUE (presets->renamePreset ("Drums", "Kit").wasOk());
    EXPECT_EQ (presets->getCurrentPreset(), "LEAD vocal");
    EXPECT_EQ (dir.getChildFile ("Kit.preset").loadFileAsString(), "<x/>");
}

TEST_F (Presets, ARenameThatWouldLoseOrHideAPresetIsRefusedAndChangesNothing)
{
    const auto dir = folder.getFile();
    for (auto name : { "Alpha", "Beta" })
        dir.getChildFile (juce::String (name) + ".preset").replaceWithText (name);
    // Creating a file inside Gamma.preset makes Gamma.preset a directory that is not empty.
    dir.getChildFile ("Gamma.preset").getChildFile ("keep").create(); // a folder where the file would go
    presets->setCurrentPreset ("Alpha");

    // A taken target is found case-insensitively and reported under its stored spelling, Beta. A
    // directory as target gives the rename failure message; a directory, a missing file or a path
    // as source is reported as no longer existing.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        { "Alpha", "Beta", "A preset named 'Beta' already exists." },
        { "Alpha", "bETA", "A preset named 'Beta' already exists." },
        { "Alpha", "", "Enter a name for the preset." },
        { "Alpha", "../Alpha", "A preset name cannot start with a dot." },
        { "Alpha", "Gamma", "The preset 'Alpha' could not be renamed in " },
        { "Missing", "Delta", "The preset 'Missing' no longer exists." },
        { "Gamma", "Delta", "The preset 'Gamma' no longer exists." },
        { "../" , "Delta", "The preset '../' no longer exists." },
    };

    for (const auto& [from, to, message] : cases)
    {
        const auto result = presets->renamePreset (from, to);
        EXPECT_TRUE (result.getErrorMessage().startsWith (message)) << from << " -> " << to << ": " << result.getErrorMessage();
    }

    EXPECT_EQ (dir.getChildFile ("Alpha.preset").loadFileAsString(), "Alpha");
    EXPECT_EQ (dir.getChildFile ("Beta.preset").loadFileAsString(), "Beta");
    EXPECT_TRUE (dir.getChildFile ("Gamma.preset/keep").existsAsFile());
    EXPECT_FALSE (dir.getChildFile ("Delta.preset").exists());
    EXPECT_EQ (presets->getCurrentPreset(), "Alpha");
}

TEST (PresetFiles, AMoveNeverReplacesAnotherFile)
{
    juce::TemporaryFile folder;
    const auto dir = folder.getFile();
    ASSERT_TRUE (dir.createDirectory());
    const auto a = dir.getChildFile ("a"), b = dir.getChildFile ("b");
    a.replaceWithText ("a");
    b.replaceWithText ("b");

    // The target exists, so the move fails and both files keep their contents.
    EXPECT_FALSE (px3::platform::moveFileWithoutReplacing (a, b));
    EXPECT_EQ (a.loadFileAsString(), "a");
    EXPECT_EQ (b.loadFileAsString(), "b");

    EXPECT_FALSE (px3::platform::moveFileWithoutReplacing (dir.getChildFile ("missing"), dir.getChildFile ("c")));
    // On this case-sensitive file system "A" is a new name beside "a", so the move succeeds and
    // the source is gone.
    EXPECT_TRUE (px3::platform::moveFileWithoutReplacing (a, dir.getChildFile ("A")));
    EXPECT_EQ (dir.getChildFile ("A").loadFileAsString(), "a");
    EXPECT_FALSE (a.exists());
}

TEST_F (Presets, ADeletedPresetIsGoneAndNoLongerCurrent)
{
    const auto dir = folder.getFile();
    for (auto name : { "Alpha", "Beta" })
        dir.getChildFile (juce::String (name) + ".preset").replaceWithText (name);
    dir.getChildFile ("Gamma.preset").createDirectory();
    // A file beside the preset folder, reachable by the name "../<folder>-outside" if names were
    // used as paths.
    dir.getParentDirectory().getChildFile (dir.getFileName() + "-outside.preset").replaceWithText ("outside");
    presets->setCurrentPreset ("Alpha");

    // Deleting a preset other than the current one leaves the current one set; deleting the
    // current one clears it.
    EXPECT_TRUE (presets->deletePreset ("Beta").wasOk());
    EXPECT_EQ (presets->getCurrentPreset(), "Alpha");
    EXPECT_TRUE (presets->deletePreset ("Alpha").wasOk());
    EXPECT_EQ (presets->getCurrentPreset(), "");
    EXPECT_TRUE (presets->getPresets().isEmpty());

    // An already deleted name, an empty name, a directory and an escaping path all get the same
    // "no longer exists" refusal.
    for (const auto& name : { juce::String ("Alpha"), juce::String(), juce::String ("Gamma"), "../" + dir.getFileName() + "-outside" })
        EXPECT_EQ (presets->deletePreset (name).getErrorMessage(), "The preset '" + name + "' no longer exists.") << name;

    EXPECT_TRUE (dir.getChildFile ("Gamma.preset").isDirectory());
    const auto outside = dir.getParentDirectory().getChildFile (dir.getFileName() + "-outside.preset");
    EXPECT_TRUE (outside.existsAsFile()) << "names never reach files outside the preset folder";
    outside.deleteFile();
}

namespace
{
// Makes a folder unwritable while it lives: by its mode for a user, by the immutable flag for root,
// who ignores modes. isLocked() is false where neither is possible.
class UnwritableFolder
{
public:
    // A user gets mode 0555 (read and list only). Root gets the immutable flag set through a
    // read-only descriptor that is kept open so the destructor can clear the flag.
    explicit UnwritableFolder (const juce::File& dir) : folder (dir)
    {
        if (geteuid() != 0)
        {
            locked = ::chmod (dir.getFullPathName().toRawUTF8(), 0555) == 0;
            return;
        }

        fd = ::open (dir.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
        locked = fd >= 0 && setImmutable (true);
    }

    // Undoes the lock the same way it was made. For a user the mode is set to 0755 rather than to
    // the folder's earlier mode. The descriptor is closed in either case.
    ~UnwritableFolder()
    {
        if (locked && geteuid() != 0)
            ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        else if (locked)
            setImmutable (false);

        if (fd >= 0)
            ::close (fd);
    }

    bool isLocked() const { return locked; }

private:
    // Reads the inode flags, sets or clears only the immutable bit and writes them back; false if
    // either ioctl fails.
    bool setImmutable (bool on)
    {
        int flags = 0;
        if (::ioctl (fd, FS_IOC_GETFLAGS, &flags) != 0)
            return false;

        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        return ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    }

    juce::File folder;
    // Stays -1 on the non-root path, where no descriptor is opened.
    int fd = -1;
    bool locked = false;
};
} // namespace

TEST_F (Presets, InAFolderThatCannotBeWrittenRenameAndDeleteFailAndChangeNothing)
{
    const auto dir = folder.getFile();
    dir.getChildFile ("Alpha.preset").replaceWithText ("Alpha");
    presets->setCurrentPreset ("Alpha");

    // The lock is taken after the file and current preset are set up, since nothing can be written
    // in the folder once it is locked.
    UnwritableFolder lock (dir);
    if (! lock.isLocked())
        GTEST_SKIP() << "this file system cannot make the folder unwritable";

    // Both messages name the folder's full path and end with the same advice.
    EXPECT_EQ (presets->renamePreset ("Alpha", "Beta").getErrorMessage(),
               "The preset 'Alpha' could not be renamed in " + dir.getFullPathName() + ". Check that the folder can be written to.");
    EXPECT_EQ (presets->deletePreset ("Alpha").getErrorMessage(),
               "The preset 'Alpha' could not be deleted from " + dir.getFullPathName() + ". Check that the folder can be written to.");
    // The file is still listed and the current preset is unchanged.
    EXPECT_EQ (presets->getPresets(), juce::StringArray ({ "Alpha" }));
    EXPECT_EQ (presets->getCurrentPreset(), "Alpha");
}
