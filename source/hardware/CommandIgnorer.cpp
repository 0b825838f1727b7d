#include "CommandIgnorer.h"

CommandIgnorer::CommandIgnorer (std::function<juce::int64()> clockMs) : now (std::move (clockMs)) {}

juce::int64 CommandIgnorer::monotonicMs()
{
    // Monotonic, so that a change of the wall clock can neither make old entries live again nor
    // expire fresh ones.
    return (juce::int64) juce::Time::getMillisecondCounterHiRes();
}

void CommandIgnorer::add (juce::uint8 index, juce::uint8 value)
{
    entries.push_back ({ index, value, now() });
}

bool CommandIgnorer::shouldIgnore (int index, juce::uint8 value)
{
    if (entries.empty())
        return false;

    const auto time = now();
    entries.remove_if ([time] (const IgnoreEntry& e) { return time - e.timeMs > memoryMs; });

    for (const auto& e : entries)
        if ((int) e.index == index && e.value == value)
            return true;

    return false;
}
