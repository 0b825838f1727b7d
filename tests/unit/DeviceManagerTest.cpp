// The device list, connecting over the right transport, hot-plugging and the reconnection of a
// restored unit, against a hardware link that records what it is asked to do.
#include "FakeRemoteControl.h"
#include "devices/DeviceManager.h"

#include <gtest/gtest.h>

namespace
{
using Records = std::vector<std::string>;

// Counts what the window would hear.
struct Heard : IDeviceManager::Listener
{
    // Counts devicesChanged calls; the tests compare this count with how many notifications each
    // step should send.
    void devicesChanged() override { ++changes; }
    int changes = 0;
};

class DeviceList : public ::testing::Test
{
protected:
    // heard is declared after manager, so it is destroyed first; removing it in the destructor
    // body happens while both still exist.
    DeviceList() { manager.addListener (heard); }
    ~DeviceList() override { manager.removeListener (heard); }

    // Runs one detection pass, then returns and clears the records the fake link received since
    // the last take.
    Records refresh()
    {
        manager.detectDevices();
        return remote.takeRecords();
    }

    FakeRemoteControl remote;
    // Declared after remote, so the fake link exists before the manager is built on it.
    DeviceManager manager { remote };
    Heard heard;
};
} // namespace

TEST_F (DeviceList, MergesUsbAndNetworkUnitsUnderOneSerialNumber)
{
    remote.usb = { "AB12", "CD34" };
    remote.network.discover ("AB12", "10.0.0.5");
    remote.network.discover ("EF56", "10.0.0.6", DiscoveryStatus::pending);
    remote.network.discover ("GONE", "10.0.0.7", DiscoveryStatus::notFound);
    // An entry with an empty serial is not listed, which is why five discoveries give four units.
    remote.network.discover ("", "10.0.0.8"); // an instance name without a serial number
    refresh();

    const auto devices = manager.getAllDevices();
    ASSERT_EQ (devices.size(), 4u);

    // AB12, seen on both transports, becomes one entry with both flags set. EF56 is only pending.
    // GONE, marked notFound, keeps its address but has neither flag.
    const struct { const char* serial; bool usb, network, pending; const char* address; } expected[] {
        { "AB12", true, true, false, "10.0.0.5" },
        { "CD34", true, false, false, "" },
        { "EF56", false, true, true, "10.0.0.6" },
        { "GONE", false, false, false, "10.0.0.7" },
    };

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.serial);
        const auto& info = devices.at (e.serial);
        EXPECT_EQ (info.usb, e.usb);
        EXPECT_EQ (info.network, e.network);
        EXPECT_EQ (info.networkPending, e.pending);
        EXPECT_EQ (info.ipAddress, e.address);
    }

    // There is one notification for the whole pass, however many units it added.
    EXPECT_EQ (heard.changes, 1);
}

TEST_F (DeviceList, ListenersHearOfEveryChangeAWindowShowsAndOfNothingElse)
{
    remote.usb = { "AB12" };
    refresh();
    EXPECT_EQ (heard.changes, 1) << "a unit came";
    refresh();
    EXPECT_EQ (heard.changes, 1) << "nothing new";

    // Connecting changes the current unit and notifies at once; a link opening or closing is seen
    // only on the next detection pass.
    ASSERT_TRUE (manager.connectToDevice ("AB12"));
    EXPECT_EQ (heard.changes, 2) << "the current unit";
    remote.hidOpen = true;
    refresh();
    EXPECT_EQ (heard.changes, 3) << "its link opened";

    manager.closeDevices();
    remote.hidOpen = false;
    refresh();
    EXPECT_EQ (heard.changes, 4) << "its link closed";

    // Restoring an unknown unit lists it without a detection pass.
    manager.loadState ("CD34", false);
    EXPECT_EQ (heard.changes, 5) << "a restored unit, listed at once";
}

TEST_F (DeviceList, UsbIsPreferredAndUnreachableUnitsAreNotConnected)
{
    remote.usb = { "AB12" };
    remote.network.discover ("AB12", "10.0.0.5");
    remote.network.discover ("NET1", "10.0.0.9");
    remote.network.discover ("OLD1", "10.0.0.7", DiscoveryStatus::notFound);
    refresh();

    EXPECT_TRUE (manager.connectToDevice ("AB12"));
    // AB12 is both plugged in and discovered, and USB is chosen.
    EXPECT_EQ (remote.takeRecords(), (Records { "openUsb:AB12", "sendState" }));

    remote.hidOpen = true;
    // With USB open, switching to a network unit queues only the network open and no closeUsb.
    EXPECT_TRUE (manager.connectToDevice ("NET1"));
    EXPECT_EQ (remote.takeRecords(), (Records { "openNetworkBySerial:NET1", "sendState" }));
    EXPECT_EQ (manager.getCurrentDevice(), "NET1");

    remote.network.connected = true;
    // The network link that is up is not closed by this switch: no closeNetwork appears.
    EXPECT_TRUE (manager.connectToDevice ("AB12")) << "an open USB unit is closed first";
    EXPECT_EQ (remote.takeRecords(), (Records { "closeUsb", "openUsb:AB12", "sendState" }));

    EXPECT_FALSE (manager.connectToDevice ("OLD1")) << "only in the list of an earlier pass";
    EXPECT_FALSE (manager.connectToDevice ("NOPE"));
    EXPECT_TRUE (remote.takeRecords().empty());
}

TEST_F (DeviceList, PluggingInTheCurrentUnitOpensIt)
{
    // The unit is restored without auto-connect and is absent, so the first pass opens nothing;
    // plugging it in later still opens it.
    manager.loadState ("AB12", false);
    refresh();

    remote.usb = { "AB12" };
    EXPECT_EQ (refresh(), (Records { "openUsb:AB12", "sendState" }));
}

TEST_F (DeviceList, UnpluggingMovesToTheNetworkWhenDiscoveredAndClosesOtherwise)
{
    remote.usb = { "AB12" };
    remote.network.discover ("AB12", "10.0.0.5");
    refresh();
    ASSERT_TRUE (manager.connectToDevice ("AB12"));
    remote.takeRecords();
    remote.hidOpen = true;

    remote.usb.clear();
    // Unplugged while the same serial is discovered on the network, so the manager moves the
    // connection to the network.
    EXPECT_EQ (refresh(), (Records { "openNetworkBySerial:AB12", "sendState" }));

    // The same without the network.
    remote.usb = { "AB12" };
    remote.network.discovered.clear();
    refresh();
    remote.usb.clear();
    // With nothing discovered, unplugging leads only to the USB link being closed.
    EXPECT_EQ (refresh(), (Records { "closeUsb" }));
}

TEST_F (DeviceList, ARestoredUnitIsListedAsUnreachableUntilDiscoveryFindsIt)
{
    // Restored with auto-connect while no transport sees the unit.
    manager.loadState ("AB12", true);
    EXPECT_TRUE (remote.takeRecords().empty()) << "nothing open, nothing reachable";
    EXPECT_EQ (manager.getCurrentDevice(), "AB12");

    const auto listed = manager.getAllDevices();
    ASSERT_EQ (listed.count ("AB12"), 1u);
    EXPECT_FALSE (listed.at ("AB12").usb);
    EXPECT_FALSE (listed.at ("AB12").network);
    EXPECT_TRUE (manager.isCurrentDeviceMissing());

    EXPECT_TRUE (refresh().empty());

    remote.network.discover ("AB12", "10.0.0.5");
    // Discovery finding the unit is enough to open it over the network.
    EXPECT_EQ (refresh(), (Records { "openNetworkBySerial:AB12", "sendState" }));
    EXPECT_FALSE (manager.isCurrentDeviceMissing());

    // Reconnected once: a later change of the discovered units does not open it again.
    remote.network.discover ("CD34", "10.0.0.6");
    // The fake still reports the network as not connected, yet a pass that adds another unit
    // queues no second open.
    EXPECT_TRUE (refresh().empty());
}

TEST_F (DeviceList, ARestoredUnitWithoutAutoConnectIsOnlyListed)
{
    remote.usb = { "AB12" };
    manager.loadState ("AB12", false);
    EXPECT_TRUE (remote.takeRecords().empty());
    EXPECT_TRUE (manager.getAllDevices().at ("AB12").usb);

    manager.loadState ("AB12", true);
    EXPECT_EQ (remote.takeRecords(), (Records { "openUsb:AB12", "sendState" }));
}

TEST_F (DeviceList, RestoringNoneClosesEverythingAndLeavesNoCurrentUnit)
{
    // "None" and the empty string are both taken as no unit; each round first restores AB12 with
    // both links marked open, so that the closes can be seen.
    for (const auto* none : { "None", "" })
    {
        manager.loadState ("AB12", false);
        remote.takeRecords();
        remote.hidOpen = true;
        remote.network.connected = true;

        manager.loadState (none, true);
        // Both transports are closed, USB first, and nothing is opened.
        EXPECT_EQ (remote.takeRecords(), (Records { "closeUsb", "closeNetwork" }));
        EXPECT_EQ (manager.getCurrentDevice(), "");
        EXPECT_FALSE (manager.isCurrentDeviceMissing());
        EXPECT_EQ (manager.getCurrentHardwareInfo().usb, false);
    }
}

TEST_F (DeviceList, AMovedAddressAloneIsNotAChange)
{
    remote.network.discover ("AB12", "10.0.0.5");
    refresh();
    const auto before = heard.changes;

    // Only the address changes, so there is no notification. The pending status in the next pass
    // does notify, and by then the stored address is the new one.
    remote.network.discover ("AB12", "10.0.0.99");
    refresh();
    EXPECT_EQ (heard.changes, before);

    remote.network.discover ("AB12", "10.0.0.99", DiscoveryStatus::pending);
    refresh();
    EXPECT_EQ (heard.changes, before + 1);
    EXPECT_EQ (manager.getAllDevices().at ("AB12").ipAddress, "10.0.0.99");
}

TEST_F (DeviceList, UnitsThatGoAwayKeepTheirEntry)
{
    remote.usb = { "AB12" };
    remote.network.discover ("CD34", "10.0.0.6");
    refresh();

    // Every unit disappears, yet both entries stay, with their transport flags off and their
    // address empty.
    remote.usb.clear();
    remote.network.discovered.clear();
    refresh();

    const auto devices = manager.getAllDevices();
    ASSERT_EQ (devices.size(), 2u);
    for (const auto& [serial, info] : devices)
        EXPECT_FALSE (info.usb || info.network || info.ipAddress.isNotEmpty()) << serial;
}

TEST_F (DeviceList, ConnectionQueriesFollowTheTransports)
{
    // With both links up USB is reported, and network is reported only when it alone is up.
    EXPECT_EQ (manager.getConnectionType(), ConnectionType::none);
    remote.network.connected = true;
    EXPECT_EQ (manager.getConnectionType(), ConnectionType::network);
    remote.hidOpen = true;
    EXPECT_EQ (manager.getConnectionType(), ConnectionType::usb);
    EXPECT_TRUE (manager.isHidConnected());
    EXPECT_TRUE (manager.isNetworkConnected());

    manager.startNetworkDiscovery();
    EXPECT_TRUE (remote.network.discoveryEnabled);
}

TEST_F (DeviceList, ARefusedUnitIsTriedAgainOnlyWhenTheUsbListChangesOrTheUserChoosesIt)
{
    // These are the two records that every USB open of AB12 produces.
    const Records open { "openUsb:AB12", "sendState" };
    remote.usb = { "AB12" };
    refresh();
    ASSERT_TRUE (manager.connectToDevice ("AB12"));
    ASSERT_EQ (remote.takeRecords(), open);

    // The worker has carried out the open, and it failed: no refresh queues another, and the
    // list says why.
    const auto refused = [&] (UsbOpenFailure why)
    {
        // The fake now reports the open as refused for this reason.
        remote.usbOpenFailure = why;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (refresh().empty()) << "refresh " << i;
        EXPECT_EQ (manager.getAllDevices().at ("AB12").openFailure, why);
        EXPECT_EQ (manager.getCurrentHardwareInfo().openFailure, why);
    };

    refused (UsbOpenFailure::noPermission);
    manager.loadState ("AB12", true);
    EXPECT_TRUE (remote.takeRecords().empty()) << "nor does a project that names it";
    {
        // A separate manager with its own fake, scoped so that it is gone before the test goes on.
        FakeRemoteControl otherRemote;
        otherRemote.usb = { "AB12" };
        DeviceManager other { otherRemote };
        other.detectDevices();
        EXPECT_EQ (other.getAllDevices().at ("AB12").use, UnitUse::free) << "the claim went with the failed open";
    }

    remote.usb.clear();
    EXPECT_TRUE (refresh().empty());
    EXPECT_EQ (manager.getAllDevices().at ("AB12").openFailure, UsbOpenFailure::none) << "unplugged";
    remote.usb = { "AB12" };
    EXPECT_EQ (refresh(), open) << "plugged in again";

    refused (UsbOpenFailure::busy);
    // A change in the USB list also clears the refusal and tries the open again.
    remote.usb = { "AB12", "CD34" };
    EXPECT_EQ (refresh(), open) << "another unit came";

    refused (UsbOpenFailure::other);
    EXPECT_TRUE (manager.connectToDevice ("AB12")) << "the user's choice";
    EXPECT_EQ (remote.takeRecords(), open);
    EXPECT_EQ (manager.getCurrentHardwareInfo().openFailure, UsbOpenFailure::none) << "tried again";

    // Allowed now (the rule installed, the other program closed): opened once, and left open.
    remote.usbOpenFailure = UsbOpenFailure::none;
    // Once the open succeeds and the link reports open, later passes queue nothing.
    remote.hidOpen = true;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (refresh().empty()) << "refresh " << i;
    EXPECT_EQ (manager.getCurrentHardwareInfo().openFailure, UsbOpenFailure::none);
}

TEST_F (DeviceList, AUnitRefusedOverUsbIsConnectedOverTheNetworkWhenItConnectsByItself)
{
    remote.usb = { "AB12" };
    remote.network.discover ("AB12", "10.0.0.5");
    refresh();
    ASSERT_TRUE (manager.connectToDevice ("AB12"));
    remote.takeRecords();
    // USB is refused, but the network is still tried when a project restores the unit with
    // auto-connect.
    remote.usbOpenFailure = UsbOpenFailure::noPermission;
    EXPECT_TRUE (refresh().empty());

    manager.loadState ("AB12", true);
    EXPECT_EQ (remote.takeRecords(), (Records { "openNetworkBySerial:AB12", "sendState" }));
}

namespace
{
using Interest = NetworkDiscovery::Interest;

// The same list with a clock the test moves, and refreshes that leave the queued records where
// they are, as when the worker has not carried them out yet.
class WaitingForUnits : public ::testing::Test
{
protected:
    // Counts the opens queued in the fake and not yet taken; this fixture's passes leave the
    // records where they are.
    int queuedOpens() { return remote.queuedOpens(); }

    FakeRemoteControl remote;
    ManualLinkClock clock;
    DeviceManager manager { remote, clock };
};
} // namespace

// One manager at a time: a second one would be told on the message thread when this one's unit is
// let go, while the test drives this one from its own thread.
TEST (WaitingForAUnit, AnOpenIsNeverQueuedAgainBeforeTheWorkerHasCarriedItOut)
{
    // One clock is shared by all cases; each case builds its own fake and manager inside the loop.
    ManualLinkClock clock;

    struct Case { const char* name; std::function<void (FakeRemoteControl&, DeviceManager&)> arrive; };
    const Case cases[] {
        { "plugged in", [] (FakeRemoteControl& r, DeviceManager& m) { m.loadState ("AB12", false); m.detectDevices(); r.usb = { "AB12" }; } },
        { "restored, then discovered", [] (FakeRemoteControl& r, DeviceManager& m) { m.loadState ("AB12", true); r.network.discover ("AB12", "10.0.0.5"); } },
        { "restored, then announced twice", [] (FakeRemoteControl& r, DeviceManager& m) { m.loadState ("AB12", true); r.network.announce ("AB12", "10.0.0.5"); m.detectDevices(); r.network.announce ("AB12", "10.0.0.5"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeRemoteControl r;
        DeviceManager m { r, clock };
        c.arrive (r, m);
        // Three passes run with the queued records left untaken, as if the worker had not run yet.
        for (int refresh = 0; refresh < 3; ++refresh)
            m.detectDevices();

        int opens = 0;
        for (const auto& record : r.takeRecords())
            opens += record.rfind ("open", 0) == 0 ? 1 : 0;
        EXPECT_EQ (opens, 1);
    }
}

TEST_F (WaitingForUnits, AUnitWaitedForIsSoughtUntilItIsConnectedThenWatchedUntilTheUserDisconnects)
{
    manager.loadState ("AB12", true);
    // Restored with auto-connect and not found yet, so discovery is asked to seek.
    EXPECT_EQ (remote.network.interest, Interest::seek) << "restored, not found yet";

    remote.network.discover ("AB12", "10.0.0.5");
    manager.detectDevices();
    EXPECT_EQ (queuedOpens(), 1);
    EXPECT_EQ (remote.network.interest, Interest::none) << "nothing to seek while it opens";

    remote.takeRecords();
    remote.network.connected = true;
    manager.detectDevices();
    // Once connected, discovery only watches.
    EXPECT_EQ (remote.network.interest, Interest::watch);

    // The unit says goodbye: waited for again, and connected when it shows up anew.
    remote.network.connected = false;
    manager.detectDevices();
    EXPECT_EQ (remote.network.interest, Interest::seek);
    EXPECT_EQ (queuedOpens(), 0) << "what discovery knew already is no news";
    // A fresh announcement counts as news and queues the open.
    remote.network.announce ("AB12", "10.0.0.5");
    manager.detectDevices();
    EXPECT_EQ (queuedOpens(), 1);

    remote.takeRecords();
    remote.network.connected = true;
    // The user disconnects, so nothing is sought and later announcements are ignored.
    manager.closeDevices();
    remote.network.connected = false;
    manager.detectDevices();
    EXPECT_EQ (remote.network.interest, Interest::none);
    remote.network.announce ("AB12", "10.0.0.5");
    manager.detectDevices();
    EXPECT_EQ (queuedOpens(), 0) << "disconnected by its user";
}

TEST_F (WaitingForUnits, AConnectedUnitThatRestartsOrMovesIsOpenedAgainButNotForItsStartUpAnnouncements)
{
    remote.network.announce ("AB12", "10.0.0.5");
    manager.detectDevices();
    ASSERT_TRUE (manager.connectToDevice ("AB12"));
    remote.takeRecords();
    remote.network.connected = true;

    remote.network.announce ("AB12", "10.0.0.5"); // its second start-up announcement
    manager.detectDevices();
    EXPECT_TRUE (remote.takeRecords().empty());

    // After the grace period, an announcement from the connected unit is taken as a restart: the
    // network link is closed and opened again.
    clock.advance (DeviceManager::announcementGraceMs + 1);
    remote.network.announce ("AB12", "10.0.0.5"); // restarted
    manager.detectDevices();
    EXPECT_EQ (remote.takeRecords(), (Records { "closeNetwork", "openNetworkBySerial:AB12", "sendState" }));

    clock.advance (DeviceManager::announcementGraceMs + 1);
    remote.network.discover ("AB12", "10.0.0.77"); // answered from another address
    manager.detectDevices();
    EXPECT_EQ (remote.takeRecords(), (Records { "closeNetwork", "openNetworkBySerial:AB12", "sendState" }));
}
