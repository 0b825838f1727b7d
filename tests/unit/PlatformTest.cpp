// The contracts of source/platform/ that every system's implementation keeps: this file builds and
// passes on each, with the few system-specific checks marked as such.
#include "platform/FileMoves.h"
#include "platform/Folders.h"
#include "platform/MulticastSockets.h"
#include "platform/UnitLockFile.h"
#include "platform/WorkerSignal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

#if ! JUCE_WINDOWS
 #include <cstdlib>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
// A folder of the test's own, removed with everything in it.
struct ScratchFolder
{
    // The folder is created on construction and removed with its contents on destruction, which
    // also runs when an ASSERT returns early.
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    // A fresh name under the temporary folder, so concurrent runs do not share a folder.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("px3-platform-test", {}, false);
};

// Two loopback sockets: one to be read, one that writes to it.
struct LoopbackPair
{
    // Port 0 lets the system choose a free port; bound is true only if both binds succeed, and
    // each test asserts it before use.
    LoopbackPair()
    {
        bound = reader.bindToPort (0, "127.0.0.1") && writer.bindToPort (0, "127.0.0.1");
    }

    // Sends one byte to the reader and is true only if exactly that one byte was written.
    bool send() { return writer.write ("127.0.0.1", reader.getBoundPort(), "x", 1) == 1; }

    juce::DatagramSocket reader, writer;
    bool bound = false;
};

using Opening = px3::platform::UnitLockFile::Opening;
} // namespace

//==============================================================================
TEST (PlatformLockFile, IsHeldThroughOneHandleUntilThatHandleCloses)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("unit.lock");

    // Opening with existingOnly on a missing file leaves the handle closed, and every query on it
    // answers false.
    px3::platform::UnitLockFile missing (file, Opening::existingOnly);
    EXPECT_FALSE (missing.isOpen()) << "existingOnly makes no file";
    EXPECT_FALSE (missing.tryLock());
    EXPECT_FALSE (missing.isHeldElsewhere());
    EXPECT_FALSE (file.exists());

    auto holder = std::make_unique<px3::platform::UnitLockFile> (file, Opening::createIfMissing);
    ASSERT_TRUE (holder->isOpen());
    px3::platform::UnitLockFile other (file, Opening::existingOnly);
    ASSERT_TRUE (other.isOpen());
    EXPECT_FALSE (other.isHeldElsewhere()) << "nobody holds it yet";

    ASSERT_TRUE (holder->tryLock());
    // A handle that already holds the lock gets it again.
    EXPECT_TRUE (holder->tryLock()) << "its own lock, taken again";
    EXPECT_FALSE (holder->isHeldElsewhere()) << "its own lock";
    EXPECT_TRUE (other.isHeldElsewhere());
    EXPECT_FALSE (other.tryLock());
    EXPECT_TRUE (other.isHeldElsewhere()) << "a refused lock takes nothing";

    // Moving the handle moves the lock with it.
    px3::platform::UnitLockFile moved (std::move (*holder));
    // The moved-from handle is closed while the lock stays held through moved.
    EXPECT_FALSE (holder->isOpen());
    EXPECT_TRUE (other.isHeldElsewhere());

    // Assigning a default-constructed handle closes moved and releases its lock.
    moved = px3::platform::UnitLockFile(); // closed
    holder.reset();
    // holder was already empty after the move, so the release comes from closing moved.
    EXPECT_FALSE (other.isHeldElsewhere()) << "released when its handle closed";
    EXPECT_TRUE (other.tryLock());

    px3::platform::UnitLockFile third (file, Opening::createIfMissing);
    EXPECT_TRUE (third.isOpen()) << "an existing file opens with createIfMissing too";
    // third opened the existing file, and other has held the lock since the tryLock above.
    EXPECT_TRUE (third.isHeldElsewhere());
}

TEST (PlatformLockFile, IsNeverOpenedThroughASymbolicLink)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("elsewhere.lock");
    ASSERT_TRUE (target.create().wasOk());
    const auto link = scratch.folder.getChildFile ("unit.lock");
    // Systems or users that cannot create symbolic links skip the test instead of failing it.
    if (! target.createSymbolicLink (link, false))
        GTEST_SKIP() << "this user cannot make symbolic links here";

    for (const auto opening : { Opening::existingOnly, Opening::createIfMissing })
        EXPECT_FALSE (px3::platform::UnitLockFile (link, opening).isOpen());
}

// makePrivateFolder creates the folder or accepts it if it is already private. It refuses a plain
// file, a link to a private folder and, outside Windows, a folder with mode 0777, which it rejects
// rather than tightens. A created folder gets mode 0700.
TEST (PlatformLockFolder, IsMadePrivateAndRefusedWhenItCannotBe)
{
    ScratchFolder scratch;
    const auto folder = scratch.folder.getChildFile ("locks");
    EXPECT_TRUE (px3::platform::makePrivateFolder (folder));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (px3::platform::makePrivateFolder (folder)) << "as it is already";

    const auto file = scratch.folder.getChildFile ("a file");
    ASSERT_TRUE (file.create().wasOk());
    EXPECT_FALSE (px3::platform::makePrivateFolder (file));

    const auto link = scratch.folder.getChildFile ("link");
    if (folder.createSymbolicLink (link, false))
    {
        EXPECT_FALSE (px3::platform::makePrivateFolder (link)) << "a link to a private folder";
    }

   #if ! JUCE_WINDOWS
    const auto shared = scratch.folder.getChildFile ("shared");
    ASSERT_TRUE (shared.createDirectory());
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_FALSE (px3::platform::makePrivateFolder (shared));

    struct stat info {};
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
   #endif
}

#if ! JUCE_WINDOWS
// The runner must point XDG_RUNTIME_DIR at a test home. An empty or relative value makes the lock
// folder fall back to the temporary folder, named with the user's numeric ID.
TEST (PlatformLockFolder, IsTheRuntimeFolderElseAFolderOfThisUsersInTheTemporaryFolder)
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    ASSERT_TRUE (runtime.contains ("px3-test-home-")) << "tests must never touch the user's own folders";
    EXPECT_EQ (px3::platform::unitLockFolder(), juce::File (runtime).getChildFile ("velmora-px3-control"));

    for (const auto* unusable : { "", "relative/run" })
    {
        ::setenv ("XDG_RUNTIME_DIR", unusable, 1);
        EXPECT_EQ (px3::platform::unitLockFolder(), juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                   .getChildFile ("velmora-px3-control-" + juce::String ((juce::int64) ::getuid())))
            << unusable;
    }
    ::setenv ("XDG_RUNTIME_DIR", runtime.toRawUTF8(), 1);
}
#endif

//==============================================================================
TEST (PlatformFileMoves, AMoveNeverReplacesAFileButMayChangeTheCaseOfItsName)
{
    // A move fails when the target name exists as a file or folder, leaving both sides untouched,
    // and fails without creating anything when the source is missing.
    ScratchFolder scratch;
    const auto dir = scratch.folder;
    const auto a = dir.getChildFile ("a"), b = dir.getChildFile ("b");
    ASSERT_TRUE (a.replaceWithText ("a") && b.replaceWithText ("b"));
    ASSERT_TRUE (dir.getChildFile ("folder").createDirectory());

    for (const auto* taken : { "b", "folder" })
    {
        EXPECT_FALSE (px3::platform::moveFileWithoutReplacing (a, dir.getChildFile (taken))) << taken;
        EXPECT_EQ (a.loadFileAsString(), "a") << taken;
    }
    EXPECT_EQ (b.loadFileAsString(), "b");
    EXPECT_TRUE (dir.getChildFile ("folder").isDirectory());

    EXPECT_FALSE (px3::platform::moveFileWithoutReplacing (dir.getChildFile ("missing"), dir.getChildFile ("c")));
    EXPECT_FALSE (dir.getChildFile ("c").exists());

    const auto c = dir.getChildFile ("c");
    EXPECT_TRUE (px3::platform::moveFileWithoutReplacing (a, c));
    EXPECT_EQ (c.loadFileAsString(), "a");
    EXPECT_FALSE (a.exists());

    // On a case-insensitive file system "C" is "c" itself: the move changes the name's case only.
    EXPECT_TRUE (px3::platform::moveFileWithoutReplacing (c, dir.getChildFile ("C")));
    EXPECT_EQ (dir.getChildFile ("C").loadFileAsString(), "a");
    juce::StringArray names;
    for (const auto& file : dir.findChildFiles (juce::File::findFiles, false))
        names.add (file.getFileName());
    // A case-sensitive sort puts "C" before "b", and the two names prove that "C" replaced "c"
    // rather than adding a copy.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "C", "b" }));
}

//==============================================================================
TEST (PlatformWorkerSignal, AWaitWithoutLimitEndsWhenAnotherThreadWakesIt)
{
    // A timeout of -1 means no limit; the -1 socket case waits for a wake alone.
    LoopbackPair sockets;
    ASSERT_TRUE (sockets.bound);
    const auto quiet = sockets.reader.getRawSocketHandle();

    WorkerSignal signal;
    const std::pair<const char*, std::function<bool()>> waits[] = {
        { "for a wake alone", [&] { return signal.waitForReadable (-1, -1); } },
        { "on a socket", [&] { return signal.waitForReadable (quiet, -1); } },
        { "on no sockets", [&] { return signal.waitForAnyReadable ({}, -1); } },
        { "on several sockets", [&] { return signal.waitForAnyReadable ({ -1, quiet }, -1); } },
    };

    // Each wait runs on its own thread while the main thread wakes it, and the wait's result is
    // kept.
    for (const auto& [name, wait] : waits)
    {
        // Whether the wake comes before the wait begins or during it, the wait ends, and says that
        // no socket became readable. (A lost wake leaves the test hanging, which the test runner's
        // time limit reports.)
        auto readable = true;
        const auto& waitForWake = wait; // C++17 lambdas cannot capture a structured binding
        // The wake below may land before this thread starts waiting or during its wait.
        std::thread worker ([&] { readable = waitForWake(); });
        signal.wake();
        worker.join();
        EXPECT_FALSE (readable) << name;
    }
}

// Two wakes come before the wait, which then returns at once, reporting no readable socket.
TEST (PlatformWorkerSignal, AWakeBeforeTheWaitIsKeptForIt)
{
    LoopbackPair sockets;
    ASSERT_TRUE (sockets.bound);

    WorkerSignal signal;
    signal.wake();
    signal.wake();
    EXPECT_FALSE (signal.waitForReadable (sockets.reader.getRawSocketHandle(), -1)) << "woken, not readable";
}

// Timeouts of 0 and 1 return false while nothing has been sent. After one byte arrives, the
// unlimited waits return true, even when the list also holds -1 and the writer socket.
TEST (PlatformWorkerSignal, ReportsAReadableSocketAndTimesOutWithoutOne)
{
    LoopbackPair sockets;
    ASSERT_TRUE (sockets.bound);
    const auto socket = sockets.reader.getRawSocketHandle();

    WorkerSignal signal;
    EXPECT_FALSE (signal.waitForReadable (-1, 0));
    EXPECT_FALSE (signal.waitForReadable (socket, 0));
    EXPECT_FALSE (signal.waitForReadable (socket, 1));
    EXPECT_FALSE (signal.waitForAnyReadable ({}, 1));
    EXPECT_FALSE (signal.waitForAnyReadable ({ socket, -1 }, 1));

    ASSERT_TRUE (sockets.send());
    EXPECT_TRUE (signal.waitForReadable (socket, -1));
    EXPECT_TRUE (signal.waitForAnyReadable ({ -1, sockets.writer.getRawSocketHandle(), socket }, -1));
}

//==============================================================================
TEST (PlatformMulticast, ListsIpv4InterfaceAddressesWithoutLoopback)
{
    // The machine's own interfaces are only listed here; nothing is sent (the network tests send,
    // in namespaces of their own).
    const auto addresses = px3::platform::multicast::interfaceAddresses (32);
    // The argument caps the count. Addresses are numbers with the first byte on top, so a shift by
    // 24 gives the first byte, which must not be 127.
    EXPECT_LE (addresses.size(), 32u);
    for (const auto address : addresses)
    {
        EXPECT_NE (address, 0u);
        EXPECT_NE (address >> 24, 127u) << "loopback";
    }

    // A cap of 0 lists nothing.
    EXPECT_TRUE (px3::platform::multicast::interfaceAddresses (0).empty());
}

//==============================================================================
TEST (PlatformFolders, SettingsAndPresetsKeepTheirFolders)
{
    // Settings live in the user's application data folder. Presets go to the common documents
    // folder on Windows and macOS, and under XDG_DATA_HOME elsewhere.
    EXPECT_EQ (px3::platform::settingsFolder(), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                               .getChildFile ("Velmora_Audio/Pellaro_PX3_Control"));

   #if JUCE_WINDOWS || JUCE_MAC
    const auto presetBase = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
   #else
    const auto presetBase = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}));
   #endif
    EXPECT_EQ (px3::platform::sharedPresetFolder(), presetBase.getChildFile ("Velmora_Audio/Pellaro_PX3_Control"));
}

#if ! (JUCE_WINDOWS || JUCE_MAC)
// An empty or relative XDG_DATA_HOME makes the preset folder fall back to .local/share in the home
// folder; the runner's value is restored afterwards.
TEST (PlatformFolders, PresetsGoToTheHomesDataFolderWithoutAnAbsoluteXdgDataHome)
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    ASSERT_TRUE (dataHome.contains ("px3-test-home-")) << "tests must never touch the user's own folders";

    for (const auto* unusable : { "", "relative/share" })
    {
        ::setenv ("XDG_DATA_HOME", unusable, 1);
        EXPECT_EQ (px3::platform::sharedPresetFolder(), juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                       .getChildFile (".local/share/Velmora_Audio/Pellaro_PX3_Control"))
            << unusable;
    }
    ::setenv ("XDG_DATA_HOME", dataHome.toRawUTF8(), 1);
}
#endif
