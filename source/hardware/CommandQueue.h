#pragma once

#include "LinkCommand.h"

#include <deque>
#include <functional>
#include <initializer_list>

// An unbounded, ordered hand-over of records from any number of producers to one consumer.
// The consumer copies the front record, carries it out without holding the lock, and only then
// pops it, so producers may append behind a record while it is being carried out.
class CommandQueue
{
public:
    CommandQueue() = default;

    // Called after every push, outside the lock, to wake the consumer. Set once, before any
    // producer or consumer runs.
    explicit CommandQueue (std::function<void()> wakeConsumer);

    void push (LinkCommand command);
    size_t size() const;
    LinkCommand front() const; // only when size() was non-zero
    void popFront();          // does nothing on an empty queue

    // Whether a record of one of these types is queued, the one being carried out included.
    bool holdsAny (std::initializer_list<LinkCommandType> types) const;

private:
    std::deque<LinkCommand> commands;
    juce::CriticalSection lock;
    std::function<void()> onPush;

    JUCE_DECLARE_NON_COPYABLE (CommandQueue)
};
