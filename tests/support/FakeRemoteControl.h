#pragma once

#include "hardware/IRemoteControl.h"

#include <vector>

// Stands in for the hardware link where a test looks only at what is asked of it: the records
// queued for the worker, and the USB list, open state (or why an open failed) and discovered
// units it reports.
struct FakeNetworkControl : NetworkControl
{
    void sendAdvancedNetworkSettings (const juce::String&, const juce::String&, const juce::String&, const juce::String&) override {}
    void openNetworkDevice (const juce::String&) override {}
    void sendCloseNetworkDevice() override { processor->queue.push ({ HidCommandType::closeNetwork, 0, 0.0f, {} }); }
    bool isNetworkConnected() override { return connected; }
    juce::String getServerIpAddress() override { return {}; }
    juce::String getServerDeviceName() override { return {}; }
    size_t getNetworkDevices (std::map<std::string, NetworkDevice>& out) override { out = discovered; return out.size(); }
    int getConnectionState() override { return connected ? 2 : 0; }
    void enableDiscovery (bool enable) override { discoveryEnabled = enable; }
    bool isDiscoveryEnabled() override { return discoveryEnabled; }
    juce::String getIpAddress (const juce::String& serial) override
    {
        const auto found = discovered.find (serial.toStdString());
        return found != discovered.end() ? juce::String (found->second.ipAddress) : juce::String();
    }
    bool isDiscoveryRunning() override { return false; }
    void openNetworkDeviceByName (const juce::String&) override {}
    double getDiscoveryProgress() override { return 0.0; }
    void startDiscovery() override {}
    void stopDiscovery() override {}
    void setDiscoveryInterest (NetworkDiscovery::Interest i) override { interest = i; }

    void discover (const std::string& serial, const std::string& address, DiscoveryStatus status = DiscoveryStatus::found)
    {
        const auto announcements = discovered.count (serial) != 0 ? discovered[serial].announcements : 0u;
        discovered[serial] = NetworkDevice (serial, address, status);
        discovered[serial].announcements = announcements;
    }

    void announce (const std::string& serial, const std::string& address)
    {
        discover (serial, address);
        ++discovered[serial].announcements;
    }

    CommandProcessor* processor = nullptr;
    std::map<std::string, NetworkDevice> discovered;
    bool connected = false;
    bool discoveryEnabled = false;
    NetworkDiscovery::Interest interest = NetworkDiscovery::Interest::none;
};

struct FakeRemoteControl : IRemoteControl
{
    FakeRemoteControl() { network.processor = &processor; }

    FirmwareVersion getFirmwareVersion() override { return {}; }
    CommandProcessor& getControl() override { return processor; }
    NetworkControl* getNetworkControl() override { return &network; }
    juce::StringArray getUsbDevices() override { return usb; }
    bool isHidOpen() override { return hidOpen; }
    UsbOpenFailure getUsbOpenFailure() override { return usbOpenFailure; }
    bool isNetworkUnitResponding() override { return true; }
    bool hasPulledState() override { return pulledState; }
    HardwareParameters* getHardwareParameters() override { return &hardwareParameters; }

    // The records queued since the last call, as "type[:text]" words, and empties the queue.
    std::vector<std::string> takeRecords()
    {
        std::vector<std::string> taken;
        while (processor.queue.size() != 0)
        {
            const auto r = processor.queue.front();
            processor.queue.popFront();
            taken.push_back (name (r.type) + (r.text.isNotEmpty() ? ":" + r.text.toStdString() : std::string()));
        }
        return taken;
    }

    static std::string name (int type)
    {
        switch (type)
        {
            case HidCommandType::closeUsb: return "closeUsb";
            case HidCommandType::openUsb: return "openUsb";
            case HidCommandType::openNetwork: return "openNetwork";
            case HidCommandType::openNetworkBySerial: return "openNetworkBySerial";
            case HidCommandType::closeNetwork: return "closeNetwork";
            case HidCommandType::sendState: return "sendState";
            default: return "other" + std::to_string (type);
        }
    }

    CommandProcessor processor;
    FakeNetworkControl network;
    HardwareParameters hardwareParameters;
    juce::StringArray usb;
    bool hidOpen = false;
    UsbOpenFailure usbOpenFailure = UsbOpenFailure::none; // of the last USB open carried out
    bool pulledState = false;
};
