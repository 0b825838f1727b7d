/*
 * Keeps the latest restore request under a lock and passes it to the device manager's loadState on
 * the message thread.
 */
#include "DeviceRestore.h"

#include "MessageThreadHold.h"

DeviceRestore::DeviceRestore (IDeviceManager& manager) : deviceManager (manager) {}

DeviceRestore::~DeviceRestore()
{
    // Off the message thread a restore could be running there right now.
    px3::whileMessageThreadIsHeld ([this] { cancelPendingUpdate(); });
}

void DeviceRestore::restore (const juce::String& name, bool autoConnect)
{
    {
        const juce::ScopedLock sl (lock);
        waiting = Pending { name, autoConnect };
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Once this call has taken the request, a queued update would find nothing left, so it is
        // cancelled.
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
        // Swapping empties the slot, so each request is loaded once and pending() stops naming it.
        next.swap (waiting);
    }

    if (next.has_value())
        deviceManager.loadState (next->name, next->autoConnect);
}
