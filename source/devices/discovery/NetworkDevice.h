#pragma once

#include "DiscoveryStatus.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One unit found on the network, filed under its serial number.
struct NetworkDevice
{
    NetworkDevice() = default;
    NetworkDevice (const std::string& serial, const std::string& address, DiscoveryStatus discoveryStatus)
        : ipAddress (address), serialNumber (serial), status (discoveryStatus) {}

    std::string ipAddress;    // IPv4 address of the unit's answer, dotted form
    std::string serialNumber; // also the entry's key
    DiscoveryStatus status = DiscoveryStatus::notFound;
    std::uint32_t heard = 0;         // answers and announcements naming it, counted (wrapping)
    std::uint32_t announcements = 0; // of those, records it sent to the group unasked (it started)
};

// The discovered units with the lock that every access takes. Readers copy the map under the
// lock and work on the copy. Observers are told, on the message thread, that something changed.
struct NetworkDeviceMap
{
    std::map<std::string, NetworkDevice> devices;
    juce::CriticalSection lock;
    std::vector<juce::AsyncUpdater*> observers;

    void addObserver (juce::AsyncUpdater& observer)
    {
        const juce::ScopedLock sl (lock);
        observers.push_back (&observer);
    }

    // Once this returns, the observer is not triggered again (it may still have an update pending).
    void removeObserver (juce::AsyncUpdater& observer)
    {
        const juce::ScopedLock sl (lock);
        observers.erase (std::remove (observers.begin(), observers.end(), &observer), observers.end());
    }

    // Under the lock, after a change.
    void notifyObservers()
    {
        for (auto* observer : observers)
            observer->triggerAsyncUpdate();
    }

    std::map<std::string, NetworkDevice> copy() const
    {
        const juce::ScopedLock sl (lock);
        return devices;
    }

    void clear()
    {
        const juce::ScopedLock sl (lock);
        devices.clear();
        notifyObservers();
    }
};
