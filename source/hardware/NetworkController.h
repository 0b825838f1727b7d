#pragma once

#include "CommandProcessor.h"
#include "NetworkControl.h"

#include <atomic>
#include <vector>

// The network side of the hardware link. For now it queues requests and reports the state of a
// transport that never connects: no socket is created, so the worker never polls it and nothing
// is ever sent. The UDP connection itself lives behind the worker-side operations below.
class NetworkController : public NetworkControl
{
public:
    explicit NetworkController (CommandProcessor& processor);

    void sendAdvancedNetworkSettings (const juce::String& ipAddress, const juce::String& macAddress,
                                      const juce::String& subnetMask, const juce::String& gateway) override;
    void openNetworkDevice (const juce::String& address) override;
    void sendCloseNetworkDevice() override;
    bool isNetworkConnected() override;
    juce::String getServerIpAddress() override;
    int getConnectionState() override;

    // Hardware worker only.
    bool isListening() const;                                // a bound socket exists, to be polled
    int readDatagram (std::vector<juce::uint8>& buffer);     // one datagram without waiting, -1 if none
    void sendParameter (juce::uint8 index, juce::uint8 value);
    void sendStateImage (const std::vector<juce::uint8>& image);
    void disconnect();

    juce::String getServersSerialNumber();

private:
    CommandProcessor* commandProcessor;
    juce::String serverAddress;
    juce::CriticalSection serverAddressLock;
    std::atomic<int> connectionState { 0 };
};
