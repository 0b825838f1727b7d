#include "DiscoveryController.h"

DiscoveryController::DiscoveryController (int stepMs) : discovery (stepMs) {}

void DiscoveryController::enableDiscovery (bool enable)
{
    discovery.enabled = enable;

    if (enable)
        discovery.startDiscovery();
    else
        discovery.stopDiscovery();
}

bool DiscoveryController::isDiscoveryEnabled()
{
    return discovery.enabled;
}

void DiscoveryController::startDiscovery()
{
    discovery.startDiscovery();
}

bool DiscoveryController::isDiscoveryRunning()
{
    return discovery.running;
}

double DiscoveryController::getDiscoveryProgress()
{
    return (double) discovery.progress / (double) discovery.passLength;
}

void DiscoveryController::setDiscoveryInterest (NetworkDiscovery::Interest interest)
{
    discovery.setInterest (interest);
}

size_t DiscoveryController::getNetworkDevices (std::map<std::string, NetworkDevice>& devices)
{
    devices = NetworkDiscovery::discoveredDevices.copy();
    return devices.size();
}

juce::String DiscoveryController::getIpAddress (const juce::String& serialNumber)
{
    return NetworkDiscovery::getIpAddress (serialNumber);
}
