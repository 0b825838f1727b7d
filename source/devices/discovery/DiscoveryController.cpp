/*
 * Passes each DiscoveryControl call on to this instance's own NetworkDiscovery. The exceptions are
 * the unit list and the addresses, which come from NetworkDiscovery's static members and so are
 * the same for every instance in the process.
 */
#include "DiscoveryController.h"

DiscoveryController::DiscoveryController (int stepMs) : discovery (stepMs) {}

void DiscoveryController::enableDiscovery (bool enable)
{
    discovery.setEnabled (enable);

    if (enable)
        discovery.startDiscovery();
    else
        discovery.stopDiscovery();
}

bool DiscoveryController::isDiscoveryEnabled()
{
    return discovery.isEnabled();
}

void DiscoveryController::startDiscovery()
{
    discovery.startDiscovery();
}

bool DiscoveryController::isDiscoveryRunning()
{
    return discovery.isPassRunning();
}

double DiscoveryController::getDiscoveryProgress()
{
    // The steps done so far divided by the pass length: 6 steps of a 15-step pass report 0.4.
    return (double) discovery.stepsDoneInPass() / (double) NetworkDiscovery::passLength;
}

void DiscoveryController::setDiscoveryInterest (NetworkDiscovery::Interest interest)
{
    discovery.setInterest (interest);
}

size_t DiscoveryController::getNetworkDevices (std::map<std::string, NetworkDevice>& devices)
{
    // The assignment replaces whatever the caller's map held before.
    devices = NetworkDiscovery::discoveredDevices.copy();
    return devices.size();
}

juce::String DiscoveryController::getIpAddress (const juce::String& serialNumber)
{
    return NetworkDiscovery::getIpAddress (serialNumber);
}
