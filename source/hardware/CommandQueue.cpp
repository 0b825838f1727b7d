/*
 * Guards a deque with one lock on every access. push runs the wake callback only after releasing
 * the lock, so the woken consumer does not find it still held by that push.
 */
#include "CommandQueue.h"

#include <algorithm>

CommandQueue::CommandQueue (std::function<void()> wakeConsumer) : onPush (std::move (wakeConsumer)) {}

void CommandQueue::push (LinkCommand command)
{
    {
        const juce::ScopedLock sl (lock);
        commands.push_back (std::move (command));
    }

    if (onPush)
        onPush();
}

size_t CommandQueue::size() const
{
    const juce::ScopedLock sl (lock);
    return commands.size();
}

LinkCommand CommandQueue::front() const
{
    const juce::ScopedLock sl (lock);
    jassert (! commands.empty());
    // When the assertion is compiled out, an empty queue yields a default record instead of
    // reading past the deque.
    return commands.empty() ? LinkCommand {} : commands.front();
}

void CommandQueue::popFront()
{
    const juce::ScopedLock sl (lock);
    if (! commands.empty())
        commands.pop_front();
}

bool CommandQueue::holdsAny (std::initializer_list<LinkCommandType> types) const
{
    const juce::ScopedLock sl (lock);
    return std::any_of (commands.begin(), commands.end(), [&] (const LinkCommand& c)
    {
        return std::find (types.begin(), types.end(), c.type) != types.end();
    });
}
