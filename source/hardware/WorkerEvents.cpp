/*
 * Worker events queue up under a lock and are handled later on the message thread in the order
 * they were posted. After cancel the queue is empty, later posts are dropped, and no pending
 * update fires.
 */
#include "WorkerEvents.h"

WorkerEvents::WorkerEvents (std::function<void (const WorkerEvent&)> handler) : handle (std::move (handler)) {}

WorkerEvents::~WorkerEvents()
{
    cancel();
}

void WorkerEvents::post (WorkerEvent event)
{
    {
        const juce::ScopedLock sl (lock);
        if (cancelled)
            return;
        events.push_back (std::move (event));
    }

    triggerAsyncUpdate();
}

void WorkerEvents::cancel()
{
    {
        const juce::ScopedLock sl (lock);
        cancelled = true;
        events.clear();
    }

    cancelPendingUpdate();
}

void WorkerEvents::handleAsyncUpdate()
{
    // One event leaves the queue at a time, and the lock is released before it is handled, so a
    // handler can post without blocking.
    for (;;)
    {
        WorkerEvent event;
        {
            const juce::ScopedLock sl (lock);
            if (events.empty())
                return;
            event = std::move (events.front());
            events.pop_front();
        }

        handle (event);
    }
}
