#pragma once

#include "FakeDeviceManager.h"
#include "hardware/IRemoteControl.h"

#include <vector>

// The network side of a hardware link, recording what the window asks of it.
struct FakeNetworkControl : NetworkControl
{
    struct SentSettings
    {
        juce::String ipAddress, macAddress, subnetMask, gateway;
    };

    void sendAdvancedNetworkSettings (const juce::String& ip, const juce::String& mac, const juce::String& mask,
                                      const juce::String& gw) override { sent.push_back ({ ip, mac, mask, gw }); }
    void openNetworkDevice (const juce::String&) override {}
    void sendCloseNetworkDevice() override {}
    bool isNetworkConnected() override { return connected; }
    juce::String getServerIpAddress() override { return {}; }
    juce::String getServerDeviceName() override { return {}; }
    size_t getNetworkDevices (std::map<std::string, NetworkDevice>&) override { return 0; }
    int getConnectionState() override { return connected ? 2 : 0; }
    void enableDiscovery (bool enable) override { discoveryEnabled = enable; discoveryRunning = enable; enableCalls.push_back (enable); }
    bool isDiscoveryEnabled() override { return discoveryEnabled; }
    juce::String getIpAddress (const juce::String&) override { return {}; }
    bool isDiscoveryRunning() override { return discoveryRunning; }
    void openNetworkDeviceByName (const juce::String&) override {}
    double getDiscoveryProgress() override { return progress; }
    void startDiscovery() override { discoveryRunning = true; ++discoveryStarts; }
    void stopDiscovery() override { discoveryRunning = false; }
    void setDiscoveryInterest (NetworkDiscovery::Interest) override {}

    std::vector<SentSettings> sent;
    std::vector<bool> enableCalls;
    bool connected = false, discoveryEnabled = false, discoveryRunning = false;
    double progress = 0.4;
    int discoveryStarts = 0;
};

// A hardware link without a worker: its queue keeps every record for the test to read.
struct FakeRemoteControl : IRemoteControl
{
    FirmwareVersion getFirmwareVersion() override { return firmware; }
    CommandProcessor& getControl() override { return processor; }
    NetworkControl* getNetworkControl() override { return &network; }
    juce::StringArray getUsbDevices() override { return {}; }
    bool isHidOpen() override { return hidOpen; }
    UsbOpenFailure getUsbOpenFailure() override { return UsbOpenFailure::none; }
    bool isNetworkUnitResponding() override { return responding; }
    bool hasPulledState() override { return pulledState; }
    HardwareParameters* getHardwareParameters() override { return &hardware; }

    // The queued records, oldest first; they stay queued.
    std::vector<HidCommand> records() const
    {
        std::vector<HidCommand> result;
        const auto count = processor.queue.size();
        for (size_t i = 0; i < count; ++i)
        {
            result.push_back (processor.queue.front());
            processor.queue.popFront();
        }
        for (const auto& r : result)
            processor.queue.push (r);
        return result;
    }

    int countRecords (int type) const
    {
        int n = 0;
        for (const auto& r : records())
            n += r.type == type ? 1 : 0;
        return n;
    }

    void clearRecords()
    {
        while (processor.queue.size() > 0)
            processor.queue.popFront();
    }

    void setUnit (int brightness, const NetworkParameters& net)
    {
        const juce::ScopedLock lock (hardware.lock);
        hardware.brightness = brightness;
        hardware.ipAddress = net.ipAddress;
        hardware.macAddress = net.macAddress;
        hardware.subnetMask = net.subnetMask;
        hardware.gateway = net.gateway;
    }

    mutable CommandProcessor processor;
    FakeNetworkControl network;
    HardwareParameters hardware;
    FirmwareVersion firmware;
    bool hidOpen = false;
    bool responding = true;
    bool pulledState = true; // settings were read from the unit, so Restore has something to recall
};
