#pragma once

#include "FakeDeviceManager.h"
#include "hardware/CommandProcessor.h"
#include "hardware/IRemoteControl.h"

#include <algorithm>
#include <vector>

// The network side of a hardware link, recording what the window asks of it: discovery, and the
// network settings sent.
struct FakeNetworkSide : DiscoveryControl
{
    struct SentSettings
    {
        juce::String ipAddress, macAddress, subnetMask, gateway;
    };

    void enableDiscovery (bool enable) override { discoveryEnabled = enable; discoveryRunning = enable; enableCalls.push_back (enable); }
    bool isDiscoveryEnabled() override { return discoveryEnabled; }
    void startDiscovery() override { discoveryRunning = true; ++discoveryStarts; }
    bool isDiscoveryRunning() override { return discoveryRunning; }
    double getDiscoveryProgress() override { return progress; }
    void setDiscoveryInterest (NetworkDiscovery::Interest) override {}
    size_t getNetworkDevices (std::map<std::string, NetworkDevice>&) override { return 0; }
    juce::String getIpAddress (const juce::String&) override { return {}; }

    std::vector<SentSettings> sent;
    std::vector<bool> enableCalls;
    bool connected = false, discoveryEnabled = false, discoveryRunning = false;
    double progress = 0.4;
    int discoveryStarts = 0;
};

// A hardware link without a worker: its requests become the records the real link queues, which
// stay for the test to read.
struct FakeRemoteControl : IRemoteControl
{
    void openUsb (const juce::String& serial) override { processor.openUsb (serial); }
    void openNetwork (const juce::String& serial) override { processor.openNetwork (serial); }
    void closeUsb() override { processor.closeUsb(); }
    void closeNetwork() override { processor.closeNetwork(); }
    void sendState() override { processor.sendState(); }
    void setBrightness (double brightness) override { processor.setBrightness (brightness); }
    void restorePulledState() override { processor.restorePulledState(); }
    void setNetworkSettings (const NetworkParameters& s) override { network.sent.push_back ({ s.ipAddress, s.macAddress, s.subnetMask, s.gateway }); }
    bool isOpening() override { return processor.isOpening(); }

    bool isHidOpen() override { return hidOpen; }
    bool isNetworkConnected() override { return network.connected; }
    juce::String getServerIpAddress() override { return {}; }
    bool isNetworkUnitResponding() override { return responding; }
    FirmwareVersion getFirmwareVersion() override { return firmware; }
    UsbOpenFailure getUsbOpenFailure() override { return UsbOpenFailure::none; }
    bool hasPulledState() override { return pulledState; }
    HardwareParameters getHardwareParameters() override { return hardware; }
    juce::StringArray getUsbDevices() override { return {}; }
    DiscoveryControl& getDiscovery() override { return network; }

    // The queued records, oldest first; they stay for the next call.
    std::vector<LinkCommand> records()
    {
        while (processor.carryOutNext ([this] (const LinkCommand& r) { taken.push_back (r); }))
        {
        }
        return taken;
    }

    int countRecords (LinkCommandType type)
    {
        const auto all = records();
        return (int) std::count_if (all.begin(), all.end(), [type] (const LinkCommand& r) { return r.type == type; });
    }

    void clearRecords()
    {
        records();
        taken.clear();
    }

    void setUnit (int brightness, const NetworkParameters& net)
    {
        hardware.brightness = brightness;
        hardware.network = net;
    }

    CommandProcessor processor;
    std::vector<LinkCommand> taken; // records read off the queue
    FakeNetworkSide network;
    HardwareParameters hardware;
    FirmwareVersion firmware;
    bool hidOpen = false;
    bool responding = true;
    bool pulledState = true; // settings were read from the unit, so Restore has something to recall
};
