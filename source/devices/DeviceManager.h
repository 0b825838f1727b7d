#pragma once

#include "IDeviceManager.h"
#include "NetworkDevice.h"
#include "UnitClaims.h"

#include "../hardware/IRemoteControl.h"

#include <juce_events/juce_events.h>

#include <atomic>

// The units one instance knows, under their serial numbers, with where each can be reached now;
// the current unit and the connection to it over the right transport; hot-plugging; and the
// reconnection of the unit a restored project names once it shows up. It never talks to a unit
// itself: it reads the engine's USB list and the discovered units, and queues open and close
// records for the hardware worker.
//
// A unit is driven by one instance at a time: the manager claims its current unit before it opens
// it, and an instance that finds it claimed sends it nothing and takes it once it is let go.
//
// Every operation runs on the message thread, except getCurrentDevice() and the two connection
// queries, which hosts also reach from their own threads while saving a project.
class DeviceManager : public IDeviceManager,
                      private UnitClaims::Holder,
                      private juce::AsyncUpdater
{
public:
    explicit DeviceManager (IRemoteControl& remoteControl);
    ~DeviceManager() override;

    void loadState (juce::String name, bool autoConnect) override;
    void detectDevices() override;
    std::map<std::string, HardwareDeviceInfo> getAllDevices() override;
    bool connectToDevice (const juce::String& serialNumber) override;
    void closeDevices() override;
    int getConnectionType() override;
    void setCurrentDevice (juce::String serialNumber) override;
    juce::String getCurrentDevice() override;
    bool isCurentDeviceActive() override;
    bool isHidConnected() override;
    bool isNetworkConnected() override;
    juce::String getServerIpAddress() override;
    void resetDevicesChangedFlag() override;
    bool isDeviceChanged() override;
    void addStateLoadDevice (juce::String name, bool autoConnect) override;
    void startNetworkDiscovery() override;
    HardwareDeviceInfo getCurrentHardwareInfo() override;
    void clearStateLoadDevice() override;
    bool wasTakenOver() override;

private:
    void unitTakenOver (const juce::String& serialNumber) override;
    void unitFreed (const juce::String& serialNumber) override;
    void handleAsyncUpdate() override;

    // Connects the unit if this instance may drive it; with `takeOver` (the user's choice), also
    // when another instance of this program drives it.
    bool connect (const juce::String& serialNumber, bool takeOver);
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

    juce::String getStateLoadDevice();
    void clearStateLoadDeviceIf (const juce::String& serialNumber);
    void setCurrent (const juce::String& serialNumber);

    NetworkControl& network() { return *remoteControl.getNetworkControl(); }

    IRemoteControl& remoteControl;
    std::map<std::string, NetworkDevice> networkDevices;
    juce::CriticalSection networkDevicesLock;
    std::map<std::string, bool> usbDevices;
    std::map<std::string, HardwareDeviceInfo> devices;
    std::atomic<bool> devicesChanged { false };
    juce::String currentDevice;
    juce::CriticalSection currentDeviceLock; // written on the message thread, read by hosts saving a project
    juce::String stateLoadDevice;
    juce::CriticalSection stateLoadDeviceLock;
    bool autoConnectPending = false;

    juce::SharedResourcePointer<UnitClaims> claims;
    juce::String claimedUnit;     // the unit this instance drives
    bool waitingForUnit = false;  // refused or taken over: takes the current unit once it is let go
    bool takenOver = false;
    bool followingUnit = false;   // closed by an unplug: moves to the network once discovery finds it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceManager)
};
