#pragma once

#include "devices/IDeviceManager.h"

// Stands in for the device manager where a test only needs what the plug-in state asks of it.
struct FakeDeviceManager : IDeviceManager
{
    void loadState (juce::String name, bool autoConnect) override { loadedName = name; loadedAutoConnect = autoConnect; ++loads; }
    void detectDevices() override {}
    std::map<std::string, HardwareDeviceInfo> getAllDevices() override { return {}; }
    bool connectToDevice (const juce::String&) override { return false; }
    void closeDevices() override {}
    int getConnectionType() override { return hid ? 1 : (network ? 2 : 0); }
    void setCurrentDevice (juce::String serialNumber) override { current = serialNumber; }
    juce::String getCurrentDevice() override { return current; }
    bool isCurentDeviceActive() override { return true; }
    bool isHidConnected() override { return hid; }
    bool isNetworkConnected() override { return network; }
    juce::String getServerIpAddress() override { return {}; }
    void resetDevicesChangedFlag() override {}
    bool isDeviceChanged() override { return false; }
    void addStateLoadDevice (juce::String, bool) override {}
    void startNetworkDiscovery() override {}
    HardwareDeviceInfo getCurrentHardwareInfo() override { return {}; }

    juce::String current;
    bool hid = false, network = false;
    juce::String loadedName;
    bool loadedAutoConnect = false;
    int loads = 0;
};
