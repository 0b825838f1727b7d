#pragma once

#include "NetworkDevice.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

struct sockaddr_storage;
namespace dns { struct Record; }

// Finds units on the local networks: on request, a pass of passLength steps sends multicast DNS
// queries for "_velmora._udp.local." and files every unit that answers, by serial number, with
// the IPv4 address its answer came from. One thread per plug-in instance; the list of units is
// shared by every instance in the process.
class NetworkDiscovery : public juce::Thread
{
public:
    static constexpr const char* serviceType = "_velmora._udp.local.";

    // stepMs is the length of one step; tests shorten it.
    explicit NetworkDiscovery (int stepMs = 1000);
    ~NetworkDiscovery() override;

    // Starts a pass, unless one is running. Message thread.
    void startDiscovery();

    // Ends any pass and the thread, and empties the shared list for every instance.
    void stopDiscovery();

    static juce::String getIpAddress (const juce::String& serialNumber);
    static juce::String getDeviceName (const std::string& ipAddress); // serial number of the unit at that address
    static juce::String getSerialNumber (const juce::String& instanceName);

    // Files the unit that a PTR record of an answer names. Discovery thread.
    void velmora_callback (const sockaddr_storage& sender, const std::uint8_t* message, std::size_t size,
                           const dns::Record& record);

    // Hands every record of one received datagram to velmora_callback.
    void handleDatagram (const sockaddr_storage& sender, const std::uint8_t* message, std::size_t size);

    static NetworkDeviceMap discoveredDevices;

    int queryInterval = 1;
    int stepsSinceQuery = 0;
    std::atomic<bool> running { false };
    std::atomic<int> progress { 0 };
    std::atomic<bool> enabled { false };
    int passLength = 15;

private:
    void run() override;
    void endPass();
    void stopThreadWithoutKilling();

    const int stepMs;

    JUCE_DECLARE_NON_COPYABLE (NetworkDiscovery)
};
