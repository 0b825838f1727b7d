/*
 * Works as a timer-driven state machine that the worker polls. The worker waits until
 * nextDeadline, asks due what to do, and reports what it did through requested or pushed. It hands
 * each unit answer to answered, which returns the merge decision. changed, hostSent,
 * wholeStateSent and unitReported keep a per-control bitmask of host values the unit has not yet
 * confirmed. Only the responding flag is atomic and may be read by other threads.
 */
#include "UnitImageCheck.h"

namespace
{
// One bit per control index, which needs the index to be below 64. wholeStateSent relies on
// bitOf(controlCount) - 1 setting exactly the low controlCount bits.
constexpr std::uint64_t bitOf (int index) { return std::uint64_t { 1 } << index; }
} // namespace

void UnitImageCheck::start (std::int64_t now, bool unitSendsImage)
{
    running = true;
    sendsImage = unitSendsImage;
    dirty = false;
    // With no change and no outstanding request, the first check falls idleIntervalMs after now.
    lastChange = never;
    lastRequest = now; // the handshake has just asked
    firstUnanswered = never;
    confirmAt = never;
    idleDifferent = {};
    hostUnconfirmed = 0;
    pushesDue = 0;
    // A new connection always starts out shown as responding.
    responding.store (true, std::memory_order_release);
}

void UnitImageCheck::stop()
{
    running = false;
    responding.store (true, std::memory_order_release);
}

void UnitImageCheck::changed (std::int64_t now)
{
    lastChange = now;
    dirty = true;
    // Every change restarts the full series of pushes for a unit that answers without an image.
    if (! sendsImage)
        pushesDue = pushCopies;
}

void UnitImageCheck::hostSent (int index)
{
    // Indices outside the control range are ignored.
    if (juce::isPositiveAndBelow (index, px3::unit::controlCount))
        hostUnconfirmed |= bitOf (index);
}

void UnitImageCheck::wholeStateSent()
{
    hostUnconfirmed = bitOf (px3::unit::controlCount) - 1;
}

void UnitImageCheck::unitReported (int index)
{
    if (juce::isPositiveAndBelow (index, px3::unit::controlCount))
        hostUnconfirmed &= ~bitOf (index);
}

std::int64_t UnitImageCheck::nextDeadline() const
{
    if (! running)
        return never;

    const auto awaiting = firstUnanswered != never;
    // While a request is unanswered, the earlier of the retry and the silence limit counts. For
    // example, with a request at 1000 unanswered since 1000, next is min(2000, 3500) = 2000. When
    // idle after a request at 1000, next is 4000.
    auto next = awaiting ? juce::jmin (lastRequest + retryMs, firstUnanswered + silenceMs)
                         : lastRequest + idleIntervalMs;

    if (! sendsImage)
    {
        if (pushesDue > 0)
            next = juce::jmin (next, lastChange + settleMs * (pushCopies - pushesDue + 1));
        return next;
    }

    if (! awaiting && dirty)
        next = juce::jmin (next, juce::jmax (lastChange, lastRequest) + settleMs);

    if (! awaiting && confirmAt != never)
        next = juce::jmin (next, confirmAt);

    return next;
}

UnitImageCheck::Action UnitImageCheck::due (std::int64_t now)
{
    if (! running)
        return Action::none;

    if (firstUnanswered != never && now - firstUnanswered >= silenceMs)
        responding.store (false, std::memory_order_release);

    // A due push is returned ahead of any request.
    if (! sendsImage && pushesDue > 0 && now >= lastChange + settleMs * (pushCopies - pushesDue + 1))
        return Action::push;

    return now >= nextDeadline() ? Action::request : Action::none;
}

void UnitImageCheck::requested (std::int64_t now)
{
    lastRequest = now;
    // firstUnanswered keeps the time of the first unanswered request across retries, so silence is
    // measured from that first one.
    if (firstUnanswered == never)
        firstUnanswered = now;
}

void UnitImageCheck::pushed()
{
    pushesDue = juce::jmax (0, pushesDue - 1);
}

UnitImageCheck::Merge UnitImageCheck::answered (std::int64_t now, const juce::uint8* image,
                                                const std::vector<juce::uint8>& ours, bool stereo)
{
    Merge merge;
    if (! running)
        return merge;

    // Any answer, with or without an image, ends the silence.
    firstUnanswered = never;
    responding.store (true, std::memory_order_release);

    if (image == nullptr || ours.size() < (size_t) px3::unit::controlCount)
        return merge;

    // For example, a change at 5000 and an answer at 6200 give 1200, which is within 1500, so the
    // unit's differences are taken.
    const auto afterChange = lastChange != never && now - lastChange <= healWindowMs;
    auto seenIdle = false;
    std::array<bool, px3::unit::controlCount> different {};

    for (int i = 0; i < px3::unit::controlCount; ++i)
    {
        if (stereo && i >= px3::unit::firstRightIndex && i <= px3::unit::lastChannelIndex)
            continue; // the unit's right channel follows its left

        const auto unit = image[i], host = ours[(size_t) i];

        if (unit == host)
        {
            hostUnconfirmed &= ~bitOf (i);
        }
        else if ((hostUnconfirmed & bitOf (i)) != 0)
        {
            // The host's value is still unconfirmed, so the host wins and the state is pushed
            // again.
            merge.push = true;
        }
        else if (afterChange || (confirmAt != never && idleDifferent[(size_t) i] && idleDifference[(size_t) i] == unit))
        {
            merge.takeFromUnit[(size_t) i] = true;
            merge.anyTaken = true;
        }
        else
        {
            different[(size_t) i] = true;
            idleDifference[(size_t) i] = unit;
            seenIdle = true;
        }
    }

    // A new mode changes what the channels mean: it is taken alone, the rest at the next check.
    if (merge.takeFromUnit[(size_t) px3::unit::modeIndex])
    {
        merge.takeFromUnit = {};
        merge.takeFromUnit[(size_t) px3::unit::modeIndex] = true;
    }

    // The differences of this answer replace the old ones; a difference not seen again is
    // forgotten.
    idleDifferent = different;
    confirmAt = seenIdle ? now + confirmMs : never;

    if (! merge.anyTaken && ! merge.push && ! seenIdle && lastChange <= lastRequest)
        dirty = false;

    return merge;
}
