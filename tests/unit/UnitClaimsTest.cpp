// One unit, one driving instance: instances of one program hand a unit over or wait for it, and
// a unit locked by another program is left alone until that program lets it go or ends.
#include "FakeRemoteControl.h"
#include "MessageThread.h"
#include "devices/DeviceManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Records = std::vector<std::string>;

// One plug-in instance as far as units go: its hardware link and its device manager.
struct Instance
{
    // manager is declared after remote, so it goes first in any case; the destructor resets it
    // earlier still, on the message thread.
    Instance() { manager = std::make_unique<DeviceManager> (remote); }

    // Deleted on the message thread, where a notice that a unit was let go may be on its way to it.
    ~Instance() { px3test::runOnMessageThread ([this] { manager.reset(); }); }

    // Runs one detection pass and returns, then clears, what the link recorded during it. An empty
    // result means the pass opened, closed and sent nothing.
    Records refresh()
    {
        manager->detectDevices();
        return remote.takeRecords();
    }

    // Looks up the manager's record for serial, whose use field tells whether the unit is free or
    // held by another instance or program.
    HardwareDeviceInfo info (const std::string& serial) { return manager->getAllDevices()[serial]; }

    FakeRemoteControl remote;
    std::unique_ptr<DeviceManager> manager;
};

// Another program holding a unit: its lock on the unit's lock file, taken the way that program
// takes it. The lock goes with the file, as it goes with a program that ends.
class OtherProgram
{
public:
    explicit OtherProgram (const juce::String& serial)
    {
        // Takes the path from the shared UnitClaims object, so this lock lands on the same file
        // the instances lock.
        const auto path = juce::SharedResourcePointer<UnitClaims>()->lockFileFor (serial).getFullPathName();
        // O_CREAT makes the lock file if no instance has made it yet, and O_CLOEXEC keeps the
        // descriptor out of child processes.
        file = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Zeroed fields leave l_start and l_len at 0, which locks the whole file however long it
        // grows.
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        // Open-file-description locks conflict with one another even inside one process, so this
        // lock blocks the instances under test although all run in one process. F_OFD_SETLK fails
        // at once instead of waiting. locked is false if either the open or the lock fails.
        locked = file >= 0 && ::fcntl (file, F_OFD_SETLK, &range) == 0;
    }

    ~OtherProgram() { end(); }

    void end()
    {
        // Closing the only descriptor drops the lock. file is reset to -1, so a later end or the
        // destructor closes nothing.
        if (file >= 0)
            ::close (file);
        file = -1;
    }

    bool locked = false;

private:
    int file = -1;
};

// The managers run on the message thread, where their hand-over notices arrive.
void onMessageThread (std::function<void()> fn) { px3test::runOnMessageThread (std::move (fn)); }
} // namespace

TEST (UnitClaims, TwoInstancesRestoredWithOneUnitOpenItOnceOverEitherTransport)
{
    // The whole scenario runs once over USB and once over the network, each time with fresh
    // instances.
    for (const auto overUsb : { true, false })
    {
        SCOPED_TRACE (overUsb ? "USB" : "network");
        Instance first, second;
        for (auto* instance : { &first, &second })
        {
            if (overUsb)
                instance->remote.usb = { "AB12" };
            else
                instance->remote.network.discover ("AB12", "10.0.0.5");
        }

        // A successful open records the transport's open call followed by the whole state being
        // sent.
        const Records opened { overUsb ? "openUsb:AB12" : "openNetworkBySerial:AB12", "sendState" };

        onMessageThread ([&] {
            // Restored with true, the first instance gets there first and takes the unit.
            first.manager->loadState ("AB12", true);
            EXPECT_EQ (first.remote.takeRecords(), opened);

            // Restored with the same unit, the second finds it claimed and waits without opening
            // or sending.
            second.manager->loadState ("AB12", true);
            EXPECT_TRUE (second.remote.takeRecords().empty()) << "a unit driven elsewhere is sent nothing";
            EXPECT_TRUE (second.refresh().empty());

            EXPECT_EQ (second.info ("AB12").use, UnitUse::anotherInstance);
            EXPECT_EQ (first.info ("AB12").use, UnitUse::free) << "its own unit";
            // Waiting from a restore does not count as being taken over.
            EXPECT_FALSE (second.manager->wasTakenOver());
        });

        // The driving instance is deleted: the unit is free at once, and the waiting instance,
        // restored to connect, takes it.
        onMessageThread ([&] { first.manager.reset(); });
        // settle lets the release notice reach the waiting instance before its records are
        // checked.
        px3test::settle();
        onMessageThread ([&] {
            // The waiting instance opens the unit without any refresh call, once the notice has
            // arrived.
            EXPECT_EQ (second.remote.takeRecords(), opened);
            EXPECT_EQ (second.info ("AB12").use, UnitUse::free);
        });
    }
}

TEST (UnitClaims, ChoosingAUnitTakesItOverFromAnotherInstanceWhichShowsItAndTakesItBackOnceFree)
{
    Instance first, second;
    first.remote.usb = second.remote.usb = { "AB12" };

    onMessageThread ([&] {
        first.manager->loadState ("AB12", true);
        first.remote.takeRecords();
        // From here the first instance's link reports its unit open.
        first.remote.hidOpen = true;
        second.refresh();

        // connectToDevice, unlike a restore, takes a unit held by another instance of this
        // program.
        ASSERT_TRUE (second.manager->connectToDevice ("AB12")) << "the user's choice";
        EXPECT_EQ (second.remote.takeRecords(), (Records { "openUsb:AB12", "sendState" }));
        // Losing the unit, the first closes both transports.
        EXPECT_EQ (first.remote.takeRecords(), (Records { "closeUsb", "closeNetwork" })) << "lets it go";
        // The flags follow the hand-over: the first's link is now closed and the second's open.
        first.remote.hidOpen = false;
        second.remote.hidOpen = true;

        EXPECT_TRUE (first.manager->wasTakenOver());
        EXPECT_EQ (first.manager->getCurrentDevice(), "AB12") << "still its unit, shown as in use";
        // The first keeps AB12 as its device, but its refresh does not try to reopen it while the
        // second holds it.
        EXPECT_TRUE (first.refresh().empty()) << "no tug of war";
        EXPECT_EQ (first.info ("AB12").use, UnitUse::anotherInstance);
    });

    // The user of the second instance disconnects: the first takes its unit back.
    onMessageThread ([&] {
        second.manager->closeDevices();
        // The user's close records only closeUsb for this USB unit.
        EXPECT_EQ (second.remote.takeRecords(), (Records { "closeUsb" }));
    });
    px3test::settle();
    onMessageThread ([&] {
        // After settle the first reopens its unit, resends its state and no longer counts as taken
        // over.
        EXPECT_EQ (first.remote.takeRecords(), (Records { "openUsb:AB12", "sendState" }));
        EXPECT_FALSE (first.manager->wasTakenOver());
    });
}

TEST (UnitClaims, AnInstanceThatClosesItsUnitOrChoosesAnotherNoLongerWaits)
{
    Instance first, second;
    first.remote.usb = second.remote.usb = { "AB12", "CD34" };

    onMessageThread ([&] {
        first.manager->loadState ("AB12", true);
        // The second restores wanting AB12 and waits, because the first holds it.
        second.manager->loadState ("AB12", true);
        second.manager->closeDevices(); // the user disconnects: no longer wanted
        // It then connects to CD34, which no instance holds.
        ASSERT_TRUE (second.manager->connectToDevice ("CD34"));
        second.remote.takeRecords();
        second.remote.hidOpen = true;
        // Freeing AB12 sends the release notice a waiting instance would act on.
        first.manager->closeDevices();
    });
    px3test::settle();
    onMessageThread ([&] {
        // The second no longer waits for AB12: it opens nothing and sees AB12 as free.
        EXPECT_TRUE (second.refresh().empty());
        EXPECT_EQ (second.info ("AB12").use, UnitUse::free);
    });
}

TEST (UnitClaims, AUnitThatAnotherProgramDrivesIsNeverTakenAndIsTakenOnceThatProgramEnds)
{
    OtherProgram other ("AB12");
    // The test cannot go on unless the other program's lock was taken.
    ASSERT_TRUE (other.locked);

    Instance instance;
    instance.remote.usb = { "AB12" };

    onMessageThread ([&] {
        instance.manager->loadState ("AB12", true);
        // Nothing is opened or sent to a unit another program holds, and it is shown as
        // anotherProgram.
        EXPECT_TRUE (instance.remote.takeRecords().empty());
        EXPECT_EQ (instance.info ("AB12").use, UnitUse::anotherProgram);

        // Unlike the hand-over between instances, an explicit choice is refused too, and records
        // nothing.
        EXPECT_FALSE (instance.manager->connectToDevice ("AB12")) << "no take-over across programs";
        EXPECT_TRUE (instance.remote.takeRecords().empty());
        EXPECT_TRUE (instance.refresh().empty());
    });

    // Closing the descriptor drops the lock; the instance opens the unit on its next refresh.
    other.end();
    onMessageThread ([&] {
        EXPECT_EQ (instance.refresh(), (Records { "openUsb:AB12", "sendState" })) << "on the next refresh";
        EXPECT_EQ (instance.info ("AB12").use, UnitUse::free);
    });

    OtherProgram later ("AB12");
    // The instance now holds the lock, so a fresh attempt on the same file fails.
    EXPECT_FALSE (later.locked) << "now this program's";
}

TEST (UnitClaims, LockFilesStayInAPrivateFolderWhateverTheSerialNumber)
{
    juce::SharedResourcePointer<UnitClaims> claims;
    const auto folder = claims->getLockFolder();
    ASSERT_NE (folder, juce::File());
    // The lock folder must lie inside XDG_RUNTIME_DIR.
    EXPECT_TRUE (folder.isAChildOf (juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}))));

    struct stat info {};
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    // Its permission bits must be exactly 0700, so only the owner may read, write or enter it.
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // Serials holding parent-directory parts, an absolute path, a newline or nothing at all still
    // map to a file directly inside the folder.
    for (const auto* serial : { "../../../etc/passwd", "/tmp/x", "a\nb", "" })
        EXPECT_EQ (claims->lockFileFor (juce::String::fromUTF8 (serial)).getParentDirectory(), folder) << serial;
}

TEST (UnitClaims, AFolderOthersCanEnterIsNotUsedForLocks)
{
    const auto before = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    // createTempFile gives an unused name, which is made into a directory and used as
    // XDG_RUNTIME_DIR below.
    const auto shared = juce::File::createTempFile ("runtime");
    ASSERT_TRUE (shared.createDirectory());
    const auto folder = shared.getChildFile ("velmora-px3-control");
    // The folder made inside it is then opened to every user by chmod 0777.
    ASSERT_TRUE (folder.createDirectory());
    ::chmod (folder.getFullPathName().toRawUTF8(), 0777);

    setenv ("XDG_RUNTIME_DIR", shared.getFullPathName().toRawUTF8(), 1);
    {
        // A UnitClaims made while the variable points at that shared folder must report no lock
        // folder. The scope ends it before the variable is restored.
        UnitClaims claims;
        EXPECT_EQ (claims.getLockFolder(), juce::File());
    }
    // The variable is restored before the folder is deleted, so later tests see the original
    // runtime folder.
    setenv ("XDG_RUNTIME_DIR", before.toRawUTF8(), 1);
    shared.deleteRecursively();
}

TEST (DeviceFollowing, AnUnpluggedUnitMovesToTheNetworkWhicheverIsFirstItsUnplugOrDiscovery)
{
    // discoveredFirst decides whether the unit's network side is known before the USB cable goes
    // or only afterwards.
    for (const auto discoveredFirst : { true, false })
    {
        SCOPED_TRACE (discoveredFirst ? "network copy known at the unplug" : "network copy found later");
        Instance instance;
        instance.remote.usb = { "AB12" };
        if (discoveredFirst)
            instance.remote.network.discover ("AB12", "10.0.0.5");

        instance.refresh();
        ASSERT_TRUE (instance.manager->connectToDevice ("AB12"));
        instance.remote.takeRecords();
        instance.remote.hidOpen = true;

        // Clearing the USB list unplugs the unit.
        instance.remote.usb.clear();
        if (discoveredFirst)
        {
            // With the network side already known, the same refresh moves the unit to the network
            // at once.
            EXPECT_EQ (instance.refresh(), (Records { "openNetworkBySerial:AB12", "sendState" }));
            continue;
        }

        // Without it, the refresh only closes USB; once the link reports closed, further refreshes
        // wait.
        EXPECT_EQ (instance.refresh(), (Records { "closeUsb" }));
        instance.remote.hidOpen = false;
        EXPECT_TRUE (instance.refresh().empty());

        instance.remote.network.discover ("AB12", "10.0.0.5");
        // Discovering the same serial then opens it over the network.
        EXPECT_EQ (instance.refresh(), (Records { "openNetworkBySerial:AB12", "sendState" }));
        instance.remote.network.connected = true;

        instance.remote.network.discover ("CD34", "10.0.0.6");
        // Once connected, another unit's discovery changes nothing: the unit moved once.
        EXPECT_TRUE (instance.refresh().empty()) << "moved once";
    }
}

TEST (DeviceFollowing, AUnitClosedByItsUserIsNotFollowed)
{
    Instance instance;
    instance.remote.usb = { "AB12" };
    instance.refresh();
    ASSERT_TRUE (instance.manager->connectToDevice ("AB12"));
    instance.remote.hidOpen = true;
    instance.remote.usb.clear();
    // The unplug closes the USB link, as in the test above.
    instance.refresh();
    instance.remote.hidOpen = false;

    // A close by the user ends the following, so the later network discovery of AB12 opens
    // nothing.
    instance.manager->closeDevices();
    instance.remote.takeRecords();
    instance.remote.network.discover ("AB12", "10.0.0.5");
    EXPECT_TRUE (instance.refresh().empty());
}
