#pragma once

#include "DiscoveryControl.h"

// An instance's discovery thread, as DiscoveryControl offers it.
class DiscoveryController : public DiscoveryControl
{
public:
    // stepMs: the length of one discovery step (tests shorten it).
    explicit DiscoveryController (int stepMs = 1000);

    void enableDiscovery (bool enable) override;
    bool isDiscoveryEnabled() override;
    void startDiscovery() override;
    bool isDiscoveryRunning() override;
    double getDiscoveryProgress() override;
    void setDiscoveryInterest (NetworkDiscovery::Interest interest) override;
    size_t getNetworkDevices (std::map<std::string, NetworkDevice>& devices) override;
    juce::String getIpAddress (const juce::String& serialNumber) override;

private:
    NetworkDiscovery discovery;
};
