#pragma once

#include "hardware/CommandProcessor.h"
#include "DatagramNetworkConnection.h"
#include "NetworkControl.h"
#include "hardware/UnitTransport.h"

#include "devices/discovery/NetworkDiscovery.h"

#include <vector>

class WorkerSignal;

// The network side of the hardware link: the UDP connection to the unit, which only the
// hardware worker uses, and the discovery thread, which the message thread controls.
class NetworkController : public NetworkControl,
                          public UnitTransport
{
public:
    // stamp: the clock of the host's pending values; discoveryStepMs: the length of one
    // discovery step (tests shorten it).
    NetworkController (CommandProcessor& processor, std::function<std::uint64_t()> stamp, int discoveryStepMs = 1000);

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
    void setDiscoveryInterest (NetworkDiscovery::Interest interest) override;

    // The serial number discovery filed the connected unit under; empty when it has none.
    juce::String getServersSerialNumber();

    // Hardware worker only.
    DatagramNetworkConnection::Handshake connect (const juce::String& address, std::vector<juce::uint8>& state,
                                                  WorkerSignal& signal, const std::function<bool()>& shouldStop);
    int getSocketHandle() const; // to wait on; -1 without a bound socket
    void sendParameter (juce::uint8 index, juce::uint8 value);
    void sendVersionRequest();
    void sendImageRequest();
    void disconnect();

    bool isOpen() const override; // connected
    void sendControls (const std::vector<int>& changed, const std::vector<juce::uint8>& image) override;
    void sendState (const std::vector<juce::uint8>& image) override;
    void sendHardwareValue (juce::uint8 index, juce::uint8 value) override;
    void sendPresence() override;
    int receive (std::vector<juce::uint8>& buffer, std::uint64_t& stamp) override;

private:
    DatagramNetworkConnection connection;
    NetworkDiscovery discovery;
    CommandProcessor* commandProcessor;
    std::function<std::uint64_t()> stampNow;
};
