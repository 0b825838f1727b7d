#pragma once

#include <juce_core/juce_core.h>

// A value that one thread replaces and others read whole: every access copies it under a lock
// held only for the copy, so that no reader waits on the writer's work.
template <typename Value>
class LockedValue
{
public:
    Value get() const
    {
        const juce::ScopedLock sl (lock);
        return value;
    }

    void set (Value newValue)
    {
        const juce::ScopedLock sl (lock);
        value = std::move (newValue);
    }

private:
    mutable juce::CriticalSection lock;
    Value value {};
};
