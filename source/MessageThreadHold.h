#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace px3
{
// Runs fn while no message-thread callback can be running or start. Hosts delete instances on
// threads of their own while timers and async updates may be under way.
//
// On the message thread, with no message loop, or while this thread already holds the message
// manager's lock (JUCE's VST3 wrapper on Linux releases the plug-in under that lock), fn runs
// directly. Otherwise the message thread is parked in a message of ours until fn has run. JUCE
// 7.0.5's MessageManagerLock is not used for this: its hand-over still signals the asking
// thread's lock object after that thread may have moved on, so back-to-back locks from one
// thread can corrupt the next lock and hang the message thread.
template <typename Fn>
void whileMessageThreadIsHeld (Fn&& fn)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
    {
        fn();
        return;
    }

    struct Parking
    {
        juce::WaitableEvent parked, released;
    };

    // Shared with the message, which may outlive this call by a moment.
    auto parking = std::make_shared<Parking>();

    if (! juce::MessageManager::callAsync ([parking] { parking->parked.signal(); parking->released.wait(); }))
    {
        fn(); // the loop has stopped: no callback can run any more
        return;
    }

    parking->parked.wait();
    fn();
    parking->released.signal();
}
} // namespace px3
