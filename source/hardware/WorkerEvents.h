#pragma once

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <vector>

// What the hardware worker asks of the message thread, where parameters are set.
struct WorkerEvent
{
    enum class Kind
    {
        unitValue,       // the unit reported `value` for hardware index `index`
        copyLeftToRight, // the unit is going to Stereo: the right channel takes the left's values
        restoreImage     // take the settings of `image`, an image read from the unit
    };

    Kind kind = Kind::unitValue;
    int index = 0;
    juce::uint8 value = 0;
    std::vector<juce::uint8> image;
};

// The one channel from the hardware worker to the message thread: events are handled there by
// one callback, in the order they were posted. Whatever is still pending when the channel is
// cancelled is dropped, so nothing runs after its owner has gone.
class WorkerEvents : private juce::AsyncUpdater
{
public:
    explicit WorkerEvents (std::function<void (const WorkerEvent&)> handler);
    ~WorkerEvents() override;

    void post (WorkerEvent event); // any thread

    // Drops pending events for good. Call while no message-thread callback can be running.
    void cancel();

private:
    void handleAsyncUpdate() override;

    std::function<void (const WorkerEvent&)> handle;
    std::deque<WorkerEvent> events;
    juce::CriticalSection lock; // held only to move events in and out
    bool cancelled = false;
};
