#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <list>

// Short-term memory of the values the unit itself has just reported, so that the plug-in does not
// send them straight back. Used by the hardware worker only, hence no lock.
class CommandIgnorer
{
public:
    static constexpr juce::int64 memoryMs = 200;

    // The clock is a millisecond counter; tests hand in one they control.
    explicit CommandIgnorer (std::function<juce::int64()> clockMs = monotonicMs);

    void add (juce::uint8 index, juce::uint8 value);

    // Forgets entries older than memoryMs, then tells whether (index, value) was reported within it.
    // A matching entry stays, so every equal command within its lifetime is suppressed.
    bool shouldIgnore (int index, juce::uint8 value);

    static juce::int64 monotonicMs();

private:
    struct IgnoreEntry
    {
        juce::uint8 index;
        juce::uint8 value;
        juce::int64 timeMs;
    };

    std::list<IgnoreEntry> entries;
    std::function<juce::int64()> now;
};
