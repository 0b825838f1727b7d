#pragma once

#include "hardware/LinkCommand.h"
#include "hardware/IRemoteControl.h"

#include <algorithm>
#include <utility>
#include <vector>

// Stands in for discovery where a test sets the units it found.
struct FakeDiscovery : DiscoveryControl
{
    void enableDiscovery (bool enable) override { discoveryEnabled = enable; }
    bool isDiscoveryEnabled() override { return discoveryEnabled; }
    void startDiscovery() override {}
    bool isDiscoveryRunning() override { return false; }
    double getDiscoveryProgress() override { return 0.0; }
    void setDiscoveryInterest (NetworkDiscovery::Interest i) override { interest = i; }
    size_t getNetworkDevices (std::map<std::string, NetworkDevice>& out) override { out = discovered; return out.size(); }
    juce::String getIpAddress (const juce::String& serial) override
    {
        const auto found = discovered.find (serial.toStdString());
        return found != discovered.end() ? juce::String (found->second.ipAddress) : juce::String();
    }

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

    std::map<std::string, NetworkDevice> discovered;
    bool connected = false; // the network link, as the fake hardware link reports it
    bool discoveryEnabled = false;
    NetworkDiscovery::Interest interest = NetworkDiscovery::Interest::none;
};

// Stands in for the hardware link where a test looks only at what is asked of it: the requests
// made, kept as records the worker has not carried out yet, and the USB list, open state (or why
// an open failed) and discovered units it reports.
struct FakeRemoteControl : IRemoteControl
{
    void openUsb (const juce::String& serial) override { records.push_back ({ LinkCommandType::openUsb, 0, 0, serial }); }
    void openNetwork (const juce::String& serial) override { records.push_back ({ LinkCommandType::openNetwork, 0, 0, serial }); }
    void closeUsb() override { records.push_back ({ LinkCommandType::closeUsb, 0, 0, {} }); }
    void closeNetwork() override { records.push_back ({ LinkCommandType::closeNetwork, 0, 0, {} }); }
    void sendState() override { records.push_back ({ LinkCommandType::sendState, 0, 0, {} }); }
    void setBrightness (double) override { records.push_back ({ LinkCommandType::setBrightness, 0, 0, {} }); }
    void restorePulledState() override { records.push_back ({ LinkCommandType::restorePulledState, 0, 0, {} }); }
    void setNetworkSettings (const NetworkParameters&) override { records.push_back ({ LinkCommandType::setNetworkSettings, 0, 0, {} }); }
    bool isOpening() override { return queuedOpens() > 0; }

    bool isHidOpen() override { return hidOpen; }
    bool isNetworkConnected() override { return network.connected; }
    juce::String getServerIpAddress() override { return {}; }
    bool isNetworkUnitResponding() override { return true; }
    FirmwareVersion getFirmwareVersion() override { return {}; }
    UsbOpenFailure getUsbOpenFailure() override { return usbOpenFailure; }
    bool hasPulledState() override { return pulledState; }
    HardwareParameters getHardwareParameters() override { return {}; }
    juce::StringArray getUsbDevices() override { return usb; }
    DiscoveryControl& getDiscovery() override { return network; }

    // The records made since the last call, as "type[:text]" words, as if the worker had carried
    // them out.
    std::vector<std::string> takeRecords()
    {
        std::vector<std::string> taken;
        for (const auto& r : std::exchange (records, {}))
            taken.push_back (name (r.type) + (r.text.isNotEmpty() ? ":" + r.text.toStdString() : std::string()));
        return taken;
    }

    // The opens among the records not carried out yet.
    int queuedOpens() const
    {
        return (int) std::count_if (records.begin(), records.end(), [] (const LinkCommand& r)
        {
            return r.type == LinkCommandType::openUsb || r.type == LinkCommandType::openNetwork;
        });
    }

    static std::string name (LinkCommandType type)
    {
        switch (type)
        {
            case LinkCommandType::openUsb: return "openUsb";
            case LinkCommandType::openNetwork: return "openNetworkBySerial";
            case LinkCommandType::closeUsb: return "closeUsb";
            case LinkCommandType::closeNetwork: return "closeNetwork";
            case LinkCommandType::sendState: return "sendState";
            case LinkCommandType::setBrightness: return "setBrightness";
            case LinkCommandType::restorePulledState: return "restorePulledState";
            case LinkCommandType::setNetworkSettings: return "setNetworkSettings";
        }
        return {};
    }

    std::vector<LinkCommand> records;
    FakeDiscovery network;
    juce::StringArray usb;
    bool hidOpen = false;
    UsbOpenFailure usbOpenFailure = UsbOpenFailure::none; // of the last USB open carried out
    bool pulledState = false;
};
