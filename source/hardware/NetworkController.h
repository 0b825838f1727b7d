#pragma once

#include "CommandProcessor.h"
#include "DatagramNetworkConnection.h"
#include "NetworkControl.h"

#include "../devices/NetworkDiscovery.h"

#include <vector>

class WorkerSignal;

// The network side of the hardware link: the UDP connection to the unit, which only the
// hardware worker uses, and the discovery thread, which the message thread controls.
class NetworkController : public NetworkControl
{
public:
    // discoveryStepMs: the length of one discovery step (tests shorten it).
    explicit NetworkController (CommandProcessor& processor, int discoveryStepMs = 1000);

    void sendAdvancedNetworkSettings (const juce::String& ipAddress, const juce::String& macAddress,
                                      const juce::String& subnetMask, const juce::String& gateway) override;
    void openNetworkDevice (const juce::String& address) override;
    void sendCloseNetworkDevice() override;
    bool isNetworkConnected() override;
    juce::String getServerIpAddress() override;
    juce::String getServerDeviceName() override;
    size_t getNetworkDevices (std::map<std::string, NetworkDevice>& devices) override;
    int getConnectionState() override;
    void enableDiscovery (bool enable) override;
    bool isDiscoveryEnabled() override;
    juce::String getIpAddress (const juce::String& serialNumber) override;
    bool isDiscoveryRunning() override;
    void openNetworkDeviceByName (const juce::String& name) override;
    double getDiscoveryProgress() override;
    void startDiscovery() override;
    void stopDiscovery() override;

    // The serial number discovery filed the connected unit under; empty when it has none.
    juce::String getServersSerialNumber();

    // Hardware worker only.
    bool connect (const juce::String& address, std::vector<juce::uint8>& state,
                  WorkerSignal& signal, const std::function<bool()>& shouldStop);
    bool isListening() const;                                // a bound socket exists, to be polled
    int getSocketHandle() const;
    int readDatagram (std::vector<juce::uint8>& buffer);     // one datagram from the unit without waiting
    void sendParameter (juce::uint8 index, juce::uint8 value);
    void sendStateImage (const std::vector<juce::uint8>& image);
    void sendVersionRequest();
    void disconnect();

private:
    DatagramNetworkConnection connection;
    NetworkDiscovery discovery;
    CommandProcessor* commandProcessor;
};
