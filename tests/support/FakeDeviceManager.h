#pragma once

#include "devices/IDeviceManager.h"

// Stands in for the device manager: a list of units set by the test, a current unit and the
// kind of link, and a record of what was asked of it. The test says when it changed.
struct FakeDeviceManager : IDeviceManager
{
    void loadState (juce::String name, bool autoConnect) override { loadedName = name; loadedAutoConnect = autoConnect; ++loads; }
    std::map<std::string, HardwareDeviceInfo> getAllDevices() override { return devices; }
    bool connectToDevice (const juce::String& serialNumber) override { connectRequests.add (serialNumber); current = serialNumber; return ! refuseConnections; }
    void closeDevices() override { ++closeRequests; }
    ConnectionType getConnectionType() override { return hid ? ConnectionType::usb : (network ? ConnectionType::network : ConnectionType::none); }
    juce::String getCurrentDevice() override { return current; }
    bool isCurrentDeviceMissing() override
    {
        if (current.isEmpty())
            return false;
        const auto found = devices.find (current.toStdString());
        return found == devices.end() || ! (found->second.usb || found->second.network);
    }
    bool isHidConnected() override { return hid; }
    bool isNetworkConnected() override { return network; }
    HardwareDeviceInfo getCurrentHardwareInfo() override
    {
        const auto found = devices.find (current.toStdString());
        return found != devices.end() ? found->second : HardwareDeviceInfo {};
    }
    bool wasTakenOver() override { return takenOver; }

    // What the real manager does after a refresh that changed what a window shows.
    void changed() { tellListeners(); }

    std::map<std::string, HardwareDeviceInfo> devices;
    juce::String current;
    bool hid = false, network = false;
    juce::String loadedName;
    bool loadedAutoConnect = false;
    int loads = 0;
    juce::StringArray connectRequests;
    int closeRequests = 0;
    bool takenOver = false;
    bool refuseConnections = false;
};
