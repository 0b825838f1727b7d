#pragma once

#include "DiscoveryStatus.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>

// One unit found on the network, filed under its serial number.
struct NetworkDevice
{
    NetworkDevice() = default;
    NetworkDevice (const std::string& serial, const std::string& address, DiscoveryStatus discoveryStatus)
        : ipAddress (address), serialNumber (serial), status (discoveryStatus) {}

    std::string ipAddress;    // IPv4 address of the unit's answer, dotted form
    std::string serialNumber; // also the entry's key
    DiscoveryStatus status = DiscoveryStatus::notFound;
};

// The discovered units with the lock that every access takes. Readers copy the map under the
// lock and work on the copy.
struct NetworkDeviceMap
{
    std::map<std::string, NetworkDevice> devices;
    juce::CriticalSection lock;

    std::map<std::string, NetworkDevice> copy() const
    {
        const juce::ScopedLock sl (lock);
        return devices;
    }

    void clear()
    {
        const juce::ScopedLock sl (lock);
        devices.clear();
    }
};
