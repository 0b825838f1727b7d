#pragma once

#include <juce_events/juce_events.h>

namespace px3
{
// Runs fn while no message-thread callback can be running or start: directly when called on the
// message thread (or when there is none), otherwise under the message manager's lock. Hosts
// delete instances on threads of their own while timers and async updates may be under way.
template <typename Fn>
void whileMessageThreadIsHeld (Fn&& fn)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::MessageManager::existsAndIsCurrentThread())
    {
        fn();
        return;
    }

    const juce::MessageManagerLock messageManagerLock;
    fn();
}
} // namespace px3
