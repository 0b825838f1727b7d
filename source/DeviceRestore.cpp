#include "DeviceRestore.h"

DeviceRestore::DeviceRestore (IDeviceManager& manager) : deviceManager (manager) {}

DeviceRestore::~DeviceRestore()
{
    // Destroyed off the message thread (hosts delete instances on threads of their own), a
    // restore could be running there right now: holding the message manager's lock, none runs.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
    }
    else
    {
        const juce::MessageManagerLock messageManagerLock;
        cancelPendingUpdate();
    }
}

void DeviceRestore::restore (const juce::String& name, bool autoConnect)
{
    {
        const juce::ScopedLock sl (lock);
        waiting = Pending { name, autoConnect };
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

std::optional<DeviceRestore::Pending> DeviceRestore::pending() const
{
    const juce::ScopedLock sl (lock);
    return waiting;
}

void DeviceRestore::handleAsyncUpdate()
{
    std::optional<Pending> next;
    {
        const juce::ScopedLock sl (lock);
        next.swap (waiting);
    }

    if (next.has_value())
        deviceManager.loadState (next->name, next->autoConnect);
}
