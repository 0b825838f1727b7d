#pragma once

#include "devices/discovery/NetworkDevice.h"
#include "devices/discovery/NetworkDiscovery.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>

// How the window and the device manager reach the network side of the hardware link. Operations
// that change a connection only queue records for the hardware worker; the discovery controls
// start and stop the discovery thread. Message thread.
class NetworkControl
{
public:
    virtual ~NetworkControl() = default;

    // Queues the unit's new network settings; each text may be "Automatic".
    virtual void sendAdvancedNetworkSettings (const juce::String& ipAddress, const juce::String& macAddress,
                                              const juce::String& subnetMask, const juce::String& gateway) = 0;
    virtual void openNetworkDevice (const juce::String& address) = 0;
    virtual void sendCloseNetworkDevice() = 0;
    virtual bool isNetworkConnected() = 0;
    virtual juce::String getServerIpAddress() = 0;
    virtual juce::String getServerDeviceName() = 0;
    virtual size_t getNetworkDevices (std::map<std::string, NetworkDevice>& devices) = 0;
    virtual int getConnectionState() = 0; // 0 disconnected, 1 connecting, 2 connected
    virtual void enableDiscovery (bool enable) = 0;
    virtual bool isDiscoveryEnabled() = 0;
    virtual juce::String getIpAddress (const juce::String& serialNumber) = 0;
    virtual bool isDiscoveryRunning() = 0;
    virtual void openNetworkDeviceByName (const juce::String& name) = 0;
    virtual double getDiscoveryProgress() = 0; // 0..1 through the current pass
    virtual void startDiscovery() = 0;
    virtual void stopDiscovery() = 0;

    // What discovery does for this instance besides passes: nothing, listen for the connected
    // unit announcing itself, or seek a unit that is waited for.
    virtual void setDiscoveryInterest (NetworkDiscovery::Interest interest) = 0;
};
