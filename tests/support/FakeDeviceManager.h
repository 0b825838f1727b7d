#pragma once

#include "devices/IDeviceManager.h"

// Stands in for the device manager: a list of units set by the test, a current unit and the
// kind of link, and a record of what was asked of it.
struct FakeDeviceManager : IDeviceManager
{
    void loadState (juce::String name, bool autoConnect) override { loadedName = name; loadedAutoConnect = autoConnect; ++loads; }
    void detectDevices() override {}
    std::map<std::string, HardwareDeviceInfo> getAllDevices() override { return devices; }
    bool connectToDevice (const juce::String& serialNumber) override { connectRequests.add (serialNumber); current = serialNumber; return ! refuseConnections; }
    void closeDevices() override { ++closeRequests; }
    int getConnectionType() override { return hid ? 1 : (network ? 2 : 0); }
    void setCurrentDevice (juce::String serialNumber) override { current = serialNumber; }
    juce::String getCurrentDevice() override { return current; }
    bool isCurentDeviceActive() override
    {
        if (current.isEmpty())
            return true;
        const auto found = devices.find (current.toStdString());
        return found != devices.end() && (found->second.usb || found->second.network);
    }
    bool isHidConnected() override { return hid; }
    bool isNetworkConnected() override { return network; }
    juce::String getServerIpAddress() override { return {}; }
    void resetDevicesChangedFlag() override {}
    bool isDeviceChanged() override { return false; }
    void addStateLoadDevice (juce::String name, bool autoConnect) override { current = name; stateLoadDevice = name; autoConnectPending = autoConnect; }
    void startNetworkDiscovery() override {}
    HardwareDeviceInfo getCurrentHardwareInfo() override
    {
        const auto found = devices.find (current.toStdString());
        return found != devices.end() ? found->second : HardwareDeviceInfo {};
    }
    void clearStateLoadDevice() override { stateLoadDevice = {}; autoConnectPending = false; ++stateLoadClears; }
    bool wasTakenOver() override { return takenOver; }

    std::map<std::string, HardwareDeviceInfo> devices;
    juce::String current;
    bool hid = false, network = false;
    juce::String loadedName;
    bool loadedAutoConnect = false;
    int loads = 0;
    juce::StringArray connectRequests;
    int closeRequests = 0;
    juce::String stateLoadDevice;
    bool autoConnectPending = false;
    int stateLoadClears = 0;
    bool takenOver = false;
    bool refuseConnections = false;
};
