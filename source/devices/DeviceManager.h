#pragma once

#include "IDeviceManager.h"
#include "devices/discovery/NetworkDevice.h"
#include "UnitClaims.h"

#include "../hardware/IRemoteControl.h"
#include "../hardware/LinkClock.h"

#include <juce_events/juce_events.h>

// The units one instance knows, under their serial numbers, with where each can be reached now;
// the current unit and the connection to it over the right transport; hot-plugging; and the
// reconnection of a unit that is waited for (named by a restored project, chosen by the user,
// gone away or restarted) once it shows up. It never talks to a unit itself: it reads the
// engine's USB list and the discovered units, and queues open and close records for the hardware
// worker. It acts on its own refresh and on discovery's news alone, whether a window is open or
// not, and never queues an open while one is queued or the unit is open.
//
// A unit is driven by one instance at a time: the manager claims its current unit before it opens
// it, and an instance that finds it claimed sends it nothing and takes it once it is let go.
//
// A USB unit that is listed but does not open (no permission to its hidraw node, or busy in
// another program) is not tried over USB again until the USB list changes (it is plugged again,
// or another unit comes) or the user chooses it; the list tells why, and the claim is let go.
//
// Every operation runs on the message thread, except getCurrentDevice() and the two connection
// queries, which hosts also reach from their own threads while saving a project. Listeners are
// told of every change a window shows; nothing outside the manager resets its state.
class DeviceManager : public IDeviceManager,
                      private UnitClaims::Holder,
                      private juce::AsyncUpdater
{
public:
    // clock: what the grace after an open runs on (tests move it).
    explicit DeviceManager (IRemoteControl& remoteControl, const LinkClock& clock = LinkClock::steady());
    ~DeviceManager() override;

    // Reads the USB list and the discovered units, and acts on what changed; the processor calls
    // it once a second.
    void detectDevices();
    void startNetworkDiscovery();

    void loadState (juce::String name, bool autoConnect) override;
    std::map<std::string, HardwareDeviceInfo> getAllDevices() override;
    bool connectToDevice (const juce::String& serialNumber) override;
    void closeDevices() override;
    ConnectionType getConnectionType() override;
    juce::String getCurrentDevice() override;
    bool isCurrentDeviceMissing() override;
    bool isHidConnected() override;
    bool isNetworkConnected() override;
    HardwareDeviceInfo getCurrentHardwareInfo() override;
    bool wasTakenOver() override;

private:
    void unitTakenOver (const juce::String& serialNumber) override;
    void unitFreed (const juce::String& serialNumber) override;
    void handleAsyncUpdate() override;

    // Where discovery saw the current unit last, to tell news from what was known.
    struct Sighting
    {
        bool reachable = false;
        std::string address;
        std::uint32_t announcements = 0;
        bool operator== (const Sighting& o) const { return reachable == o.reachable && address == o.address && announcements == o.announcements; }
        bool operator!= (const Sighting& o) const { return ! operator== (o); }
    };

    Sighting sightingOf (const juce::String& serialNumber);
    // Discovery has news of the current unit: connects it when it is waited for, or again when it
    // restarted or moved while connected.
    void followOnNetwork (const juce::String& current, const Sighting& sighting, const HardwareDeviceInfo& info);
    void updateDiscoveryInterest();
    bool isLinkedOrOpening();

    // The USB open queued last has been carried out and failed: the unit is refused.
    void noteFailedOpen();
    void forgetRefusal();
    void showRefusal(); // the refused unit's reason into the list
    bool usableOverUsb (const juce::String& serialNumber, const HardwareDeviceInfo& info) const;

    // Connects the unit if this instance may drive it; with `takeOver` (the user's choice), also
    // when another instance of this program drives it.
    bool connect (const juce::String& serialNumber, bool takeOver);
    void close(); // lets the unit and its link go
    bool claim (const juce::String& serialNumber, bool takeOver);
    void releaseClaim();
    bool updateUnitUse(); // who drives each listed unit; true when that changed

    // Marks the attached serial numbers; true when that changed anything (or the list is still
    // waiting to be read).
    bool updateDeviceMap (const juce::StringArray& usbSerialNumbers, std::map<std::string, bool>& usbDevices);
    bool updateNetworkDevices();   // takes the discovered units; true when one came, went or changed status
    void addNetworkAndHidDevices(); // rebuilds the flags of the list from both sources
    void openHidDevice (const juce::String& serialNumber); // the unit must be claimed
    void openOverNetwork (const juce::String& serialNumber);

    void setCurrent (const juce::String& serialNumber);

    // What a window shows of this manager, as last told to the listeners.
    struct Shown
    {
        std::map<std::string, HardwareDeviceInfo> devices;
        juce::String current;
        ConnectionType connectionType = ConnectionType::none;
        bool takenOver = false;
        bool operator== (const Shown& o) const { return devices == o.devices && current == o.current && connectionType == o.connectionType && takenOver == o.takenOver; }
    };

    void tellListenersIfChanged();

    DiscoveryControl& discovery() { return remoteControl.getDiscovery(); }

    IRemoteControl& remoteControl;
    std::map<std::string, NetworkDevice> networkDevices;
    std::map<std::string, bool> usbDevices;
    std::map<std::string, HardwareDeviceInfo> devices;
    bool listStale = false; // the list must be rebuilt at the next refresh
    Shown shown;
    juce::String currentDevice;
    juce::CriticalSection currentDeviceLock; // written on the message thread, read by hosts saving a project

    juce::SharedResourcePointer<UnitClaims> claims;
    juce::String claimedUnit;     // the unit this instance drives
    bool waitingForUnit = false;  // refused or taken over: takes the current unit once it is let go
    bool takenOver = false;
    bool followingUnit = false;   // closed by an unplug: moves to the network once discovery finds it
    bool wantsLink = false;       // chosen or restored, and not disconnected by the user since
    Sighting lastSighting;        // of the current unit, at the last refresh
    Sighting sightingAtOpen;      // of the unit this instance last opened over the network
    std::int64_t openedAtMs = 0;  // when that open was queued
    juce::String usbOpenAwaited;  // the unit of the USB open queued last, until it has been carried out
    juce::String refusedUnit;     // whose USB open failed: not tried over USB until the list changes or the user chooses it
    UsbOpenFailure refusal = UsbOpenFailure::none;
    const LinkClock& clock;

public:
    // Announcements this soon after an open are the unit's start-up ones, not a restart.
    static constexpr std::int64_t announcementGraceMs = 5000;

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceManager)
};
