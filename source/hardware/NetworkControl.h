#pragma once

#include <juce_core/juce_core.h>

// How the window and the device manager reach the network side of the hardware link. Operations
// that change something only queue records for the hardware worker.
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
    virtual int getConnectionState() = 0; // 0 disconnected, 1 connecting, 2 connected
};
