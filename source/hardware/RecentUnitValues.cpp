/*
 * Packs each control's recent unit values into one 64-bit atomic, which note and isReturning
 * update in compare-exchange loops that retry with the reloaded slot when another thread wrote
 * first. note pushes the replaced latest value onto up to three older ones. isReturning removes
 * the first older value matching the host's, or clears them all when the host hands back the
 * latest.
 */
#include "RecentUnitValues.h"

namespace
{
// Thirty bits of milliseconds, so stamps wrap about every 12.4 days and are compared modulo 2^30.
constexpr std::uint32_t stampMask = 0x3fffffffu;

constexpr int heldOf (std::uint64_t slot) noexcept { return (int) (slot & 3u); }
constexpr juce::uint8 latestOf (std::uint64_t slot) noexcept { return (juce::uint8) (slot >> 32); }
constexpr juce::uint8 olderOf (std::uint64_t slot, int i) noexcept { return (juce::uint8) (slot >> (40 + 8 * i)); }

// The slot with its older values replaced (newest first).
std::uint64_t withOlder (std::uint64_t slot, const juce::uint8* older, int count) noexcept
{
    std::uint64_t packed = 0;
    for (int i = count; --i >= 0;)
        packed = (packed << 8) | older[i];

    // Bits 2..39 (the stamp and the latest value) survive, the count goes in bits 0..1, and
    // older[0] lands in bits 40..47.
    return (packed << 40) | (slot & std::uint64_t { 0xfffffffffc }) | (std::uint64_t) count;
}
} // namespace

std::uint32_t RecentUnitValues::nowMs() const noexcept
{
    return (std::uint32_t) clock.now() & stampMask;
}

bool RecentUnitValues::isRecent (std::uint64_t slot) const noexcept
{
    const auto stamp = (std::uint32_t) (slot >> 2) & stampMask;
    // Subtracting modulo 2^30 keeps a wrapped clock recent: stamp 0x3fffff00 with now at 0x40
    // gives 320, which is within holdMs.
    return ((nowMs() - stamp) & stampMask) <= (std::uint32_t) holdMs;
}

void RecentUnitValues::note (int index, juce::uint8 value) noexcept
{
    if (! juce::isPositiveAndBelow (index, px3::unit::controlCount))
        return;

    auto& slot = slots[(size_t) index];
    auto before = slot.load (std::memory_order_relaxed);

    for (;;)
    {
        juce::uint8 older[3] {};
        int held = 0;

        // A stale or never-noted slot starts afresh with no older values.
        if (before != 0 && isRecent (before))
        {
            held = heldOf (before);
            for (int i = 0; i < held; ++i)
                older[i] = olderOf (before, i);

            if (latestOf (before) != value)
            {
                // For example, older {a,b,c} with latest L, replaced by v, become {L,a,b}; the
                // oldest is dropped once three are held.
                std::copy_backward (older, older + juce::jmin (held, 2), older + juce::jmin (held, 2) + 1);
                older[0] = latestOf (before);
                held = juce::jmin (held + 1, 3);
            }
        }

        const auto base = ((std::uint64_t) value << 32) | ((std::uint64_t) nowMs() << 2);
        if (slot.compare_exchange_weak (before, withOlder (base, older, held), std::memory_order_acq_rel))
            return;
    }
}

bool RecentUnitValues::isReturning (int index, juce::uint8 value) noexcept
{
    if (! juce::isPositiveAndBelow (index, px3::unit::controlCount))
        return false;

    auto& slot = slots[(size_t) index];
    auto before = slot.load (std::memory_order_acquire);

    for (;;)
    {
        const auto held = heldOf (before);
        if (held == 0 || ! isRecent (before))
            return false;

        juce::uint8 older[3] {};
        int kept = 0;
        auto found = false;

        // The latest handed back: every older echo has come already.
        if (latestOf (before) != value)
        {
            for (int i = 0; i < held; ++i)
            {
                if (! found && olderOf (before, i) == value)
                    found = true;
                else
                    older[kept++] = olderOf (before, i);
            }

            if (! found)
                return false;
        }

        // For example, with latest 40 and older {30,20}, handing back 20 returns true once and
        // leaves {30}, while 40 clears both and returns false.
        if (slot.compare_exchange_weak (before, withOlder (before, older, kept), std::memory_order_acq_rel))
            return found;
    }
}

juce::uint8 RecentUnitValues::latest (int index) const noexcept
{
    // An index out of range reads as 0.
    return juce::isPositiveAndBelow (index, px3::unit::controlCount) ? latestOf (slots[(size_t) index].load (std::memory_order_acquire)) : 0;
}
