#pragma once

#include "NetworkDevice.h"
#include "NetworkDiscovery.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>

// How the window and the device manager drive an instance's network discovery and read what it
// found. Message thread.
class DiscoveryControl
{
public:
    virtual ~DiscoveryControl() = default;

    // The network switch: on starts a pass, off ends discovery.
    virtual void enableDiscovery (bool enable) = 0;
    virtual bool isDiscoveryEnabled() = 0;

    virtual void startDiscovery() = 0; // a pass, unless one is running
    virtual bool isDiscoveryRunning() = 0; // a pass
    virtual double getDiscoveryProgress() = 0; // 0..1 through the current pass

    // What discovery does for this instance besides passes: nothing, listen for the connected
    // unit announcing itself, or seek a unit that is waited for.
    virtual void setDiscoveryInterest (NetworkDiscovery::Interest interest) = 0;

    // The units found (by every instance of the process), by serial number.
    virtual size_t getNetworkDevices (std::map<std::string, NetworkDevice>& devices) = 0;
    virtual juce::String getIpAddress (const juce::String& serialNumber) = 0; // empty when not found
};
