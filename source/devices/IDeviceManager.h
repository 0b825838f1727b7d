#pragma once

#include "HardwareDeviceInfo.h"

#include <map>
#include <string>

// The list of units one instance knows, the current unit and the connection to it. Every
// operation runs on the message thread.
class IDeviceManager
{
public:
    virtual ~IDeviceManager() = default;

    virtual void loadState (juce::String name, bool autoConnect) = 0;
    virtual void detectDevices() = 0;
    virtual std::map<std::string, HardwareDeviceInfo> getAllDevices() = 0;
    // The user's choice of a unit: a unit that another instance of this program drives is taken
    // over from it; one that another program drives is not, and false is returned.
    virtual bool connectToDevice (const juce::String& serialNumber) = 0;
    virtual void closeDevices() = 0;
    virtual int getConnectionType() = 0;
    virtual void setCurrentDevice (juce::String serialNumber) = 0;
    virtual juce::String getCurrentDevice() = 0;
    virtual bool isCurentDeviceActive() = 0;
    virtual bool isHidConnected() = 0;
    virtual bool isNetworkConnected() = 0;
    virtual juce::String getServerIpAddress() = 0;
    virtual void resetDevicesChangedFlag() = 0;
    virtual bool isDeviceChanged() = 0;
    virtual void addStateLoadDevice (juce::String name, bool autoConnect) = 0;
    virtual void startNetworkDiscovery() = 0;
    virtual HardwareDeviceInfo getCurrentHardwareInfo() = 0;

    // Forgets the unit a restored project asked to reconnect (once the window sees a unit
    // connected); the current unit stays as it is.
    virtual void clearStateLoadDevice() = 0;

    // True from the moment another instance of this program took the current unit over until
    // this instance connects a unit again or is disconnected by its user.
    virtual bool wasTakenOver() = 0;
};
