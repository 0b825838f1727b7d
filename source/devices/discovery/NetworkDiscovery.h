#pragma once

#include "NetworkDevice.h"

#include "platform/MulticastSockets.h"
#include "platform/WorkerSignal.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace px3::dns { struct Record; }

// Finds units on the local networks and files every unit that answers or announces itself, by
// serial number, with the IPv4 address its records came from. One thread per plug-in instance;
// the list of units is shared by every instance in the process, and stays when one stops.
//
// It asks in two ways: a pass of passLength steps on request (the settings page shows its
// progress), with queries at its start and then after 1, 3 and 7 steps; and, while its instance
// seeks a unit, for as long as it seeks, with intervals that double from one step up to
// maxQueryIntervalSteps (continuous querying, RFC 6762, 5.2). While its instance seeks a unit or
// drives one over the network it also listens for units announcing themselves, which they do when
// they start, and it follows interfaces that come and go. Otherwise it sleeps without a deadline.
class NetworkDiscovery : public juce::Thread
{
public:
    static constexpr const char* serviceType = "_velmora._udp.local.";
    static constexpr int maxQueryIntervalSteps = 64;
    static constexpr int interfaceCheckSteps = 5;
    static constexpr int passLength = 15; // steps

    // What the instance needs from discovery besides passes.
    enum class Interest
    {
        none,  // nothing
        watch, // hear the connected unit announce itself (a restart) and interfaces change
        seek   // a unit is waited for: ask with backoff, and listen
    };

    // stepMs is the length of one step; tests shorten it.
    explicit NetworkDiscovery (int stepMs = 1000);
    ~NetworkDiscovery() override;

    // Starts a pass, unless one is running. Message thread.
    void startDiscovery();

    // Ends any pass and the thread; the shared list stays as it is for the other instances.
    void stopDiscovery();

    // Message thread. Takes effect while discovery is enabled; seeking anew asks at once.
    void setInterest (Interest interest);

    static juce::String getIpAddress (const juce::String& serialNumber);
    static juce::String getSerialNumber (const juce::String& instanceName);

    // Files the unit that a PTR record of an answer names. Discovery thread.
    void velmora_callback (const px3::platform::Ipv4Endpoint& sender, const std::uint8_t* message, std::size_t size,
                           const px3::dns::Record& record, bool announcement = false);

    // Hands every record of one received datagram to velmora_callback.
    void handleDatagram (const px3::platform::Ipv4Endpoint& sender, const std::uint8_t* message, std::size_t size,
                         bool announcement = false);

    static NetworkDeviceMap discoveredDevices;

    // Whether the user lets discovery run (the settings page's switch). Any thread.
    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    bool isEnabled() const { return enabled; }

    // The pass under way, if any. Any thread.
    bool isPassRunning() const { return running; }
    int stepsDoneInPass() const { return progress; }

private:
    void run() override;
    void endPass();
    void stopThreadWithoutKilling();
    void startThreadIfNeeded();

    const int stepMs;
    WorkerSignal signal;
    std::atomic<Interest> interest { Interest::none };
    std::atomic<bool> passRequested { false };
    std::atomic<bool> seekingAnew { false };
    std::atomic<bool> running { false };  // a pass
    std::atomic<int> progress { 0 };      // steps done in the current pass
    std::atomic<bool> enabled { false };

    JUCE_DECLARE_NON_COPYABLE (NetworkDiscovery)
};
