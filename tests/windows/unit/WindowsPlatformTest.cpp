// The Windows side of source/platform/ beyond the contracts every system keeps (PlatformTest.cpp):
// where its folders are, and the unit lock against another program.
#include "platform/FileMoves.h"
#include "platform/Folders.h"
#include "platform/UnitLockFile.h"

#include "MessageThread.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace
{
// Returns the path Windows gives for a known folder, or a default juce::File if the lookup fails.
// The returned string is freed either way, and CoTaskMemFree accepts null.
juce::File knownFolder (const KNOWNFOLDERID& id)
{
    PWSTR path = nullptr;
    juce::File folder;
    if (::SHGetKnownFolderPath (id, 0, nullptr, &path) == S_OK)
        folder = juce::File (juce::String (path));
    ::CoTaskMemFree (path);
    return folder;
}

// The variable through which the parent test passes the lock file's path to the child program it
// starts.
constexpr auto holdLockVariable = "PX3_TEST_HOLD_UNIT_LOCK";
// The line the child prints once it holds the lock; the parent reads its output until this
// appears.
constexpr auto holding = "holding the lock";
} // namespace

// Settings go under the roaming profile and shared presets under public documents, both in the
// same subfolder. Lock files stay under the local, non-roaming profile, in a folder that
// makePrivateFolder must be able to create or accept.
TEST (WindowsFolders, SettingsRoamWithTheUserPresetsAreSharedLocksStayOnTheComputer)
{
    EXPECT_EQ (px3::platform::settingsFolder(), knownFolder (FOLDERID_RoamingAppData).getChildFile ("Velmora_Audio\\Pellaro_PX3_Control"));
    EXPECT_EQ (px3::platform::sharedPresetFolder(), knownFolder (FOLDERID_PublicDocuments).getChildFile ("Velmora_Audio\\Pellaro_PX3_Control"));
    EXPECT_TRUE (px3::platform::unitLockFolder().isAChildOf (knownFolder (FOLDERID_LocalAppData))) << px3::platform::unitLockFolder().getFullPathName();
    EXPECT_TRUE (px3::platform::makePrivateFolder (px3::platform::unitLockFolder()));
}

TEST (WindowsFolders, TheStandaloneAppKeepsItsSettingsFileBesideThePluginsSettings)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Pellaro PX3 Control";
    options.filenameSuffix = ".settings";
    options.folderName = px3::platform::standaloneSettingsFolderName();

    // JUCE's default file for these options must land in the plug-in's settings folder, so the
    // standalone app and the plug-in keep their settings side by side.
    EXPECT_EQ (options.getDefaultFile(), px3::platform::settingsFolder().getChildFile ("Pellaro PX3 Control.settings"));
}

TEST (WindowsFileMoves, AMoveRefusesEveryTargetThatExists)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("px3-move", {}, false);
    ASSERT_TRUE (dir.createDirectory());
    const auto source = dir.getChildFile ("source.px3preset");
    ASSERT_TRUE (source.replaceWithText ("new"));

    // An existing file, the same name in other letter case (Windows names ignore case) and an
    // existing folder all count as taken.
    const struct { const char* name; bool folder; } taken[] { { "file.px3preset", false }, { "FILE.PX3PRESET", false }, { "folder", true } };
    for (const auto& target : taken)
    {
        const auto file = dir.getChildFile ("file.px3preset");
        ASSERT_TRUE (target.folder ? dir.getChildFile (target.name).createDirectory().wasOk() : file.replaceWithText ("old"));

        // A refused move must leave both the source and the existing target as they were.
        EXPECT_FALSE (px3::platform::moveFileWithoutReplacing (source, dir.getChildFile (target.name))) << target.name;
        EXPECT_EQ (source.loadFileAsString(), "new") << target.name;
        if (! target.folder)
        {
            EXPECT_EQ (file.loadFileAsString(), "old") << target.name;
        }
        // Removes the file so the next round starts with only its own target present; a folder
        // made by an earlier round stays until the end.
        file.deleteFile();
    }

    // With a free name the move succeeds and carries the content across.
    EXPECT_TRUE (px3::platform::moveFileWithoutReplacing (source, dir.getChildFile ("free.px3preset")));
    EXPECT_EQ (dir.getChildFile ("free.px3preset").loadFileAsString(), "new");
    dir.deleteRecursively();
}

// Run by the test below in a program of its own, which holds the lock until it is ended.
TEST (WindowsUnitLock, HeldByAnotherProgram)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (holdLockVariable, {});
    if (path.isEmpty())
        GTEST_SKIP() << "the other program of IsHeldAgainstOtherProgramsUntilTheHolderEnds";

    // Reached only in the child program. It creates the lock file if needed, takes the lock,
    // reports that on stdout and sleeps until the parent kills it.
    px3::platform::UnitLockFile lock (juce::File (path), px3::platform::UnitLockFile::Opening::createIfMissing);
    ASSERT_TRUE (lock.tryLock());
    std::printf ("%s\n", holding);
    // Flushed so the parent can read the line at once rather than when the buffer fills.
    std::fflush (stdout);
    ::Sleep (60 * 1000); // ended by the test long before
}

TEST (WindowsUnitLock, IsHeldAgainstOtherProgramsUntilTheHolderEnds)
{
    ASSERT_TRUE (px3::platform::makePrivateFolder (px3::platform::unitLockFolder()));
    const auto file = px3::platform::unitLockFolder().getChildFile ("other-program.lock");

    // The variable is set only while the child starts, so the child inherits it. It is cleared
    // right after, leaving this program's environment as before.
    ASSERT_TRUE (::SetEnvironmentVariableW (juce::String (holdLockVariable).toWideCharPointer(), file.getFullPathName().toWideCharPointer()));
    juce::ChildProcess holder;
    // Runs this same test executable, filtered to the holder test alone.
    const auto started = holder.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                           "--gtest_filter=WindowsUnitLock.HeldByAnotherProgram" });
    ::SetEnvironmentVariableW (juce::String (holdLockVariable).toWideCharPointer(), nullptr);
    ASSERT_TRUE (started);

    // Its output up to the line that says it holds the lock, a byte at a time: on Windows JUCE's
    // read returns only once the buffer is full or the program has ended.
    juce::String output;
    char character = 0;
    // Stops as soon as the marker line appears, or when the child's output ends without it.
    while (! output.contains (holding) && holder.readProcessOutput (&character, 1) == 1)
        output += juce::String::charToString ((juce::juce_wchar) (unsigned char) character);
    ASSERT_TRUE (output.contains (holding)) << output;

    // Opens the file without creating it, since the holder created it before reporting.
    px3::platform::UnitLockFile mine (file, px3::platform::UnitLockFile::Opening::existingOnly);
    ASSERT_TRUE (mine.isOpen());
    EXPECT_TRUE (mine.isHeldElsewhere());
    EXPECT_FALSE (mine.tryLock());

    // Ended as a crash ends it: Windows releases the lock with the program.
    ASSERT_TRUE (holder.kill());
    // Windows releases the lock with the ended process, though not necessarily at once, so the
    // check is polled.
    EXPECT_TRUE (px3test::waitUntil ([&] { return ! mine.isHeldElsewhere(); }));
    EXPECT_TRUE (mine.tryLock());
}
