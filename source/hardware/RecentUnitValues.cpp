#include "RecentUnitValues.h"

namespace
{
constexpr std::uint32_t stampMask = 0x3fffffffu;

std::uint32_t nowMs() noexcept { return juce::Time::getMillisecondCounter() & stampMask; }

bool isRecent (std::uint64_t slot, std::uint32_t holdMs) noexcept
{
    const auto stamp = (std::uint32_t) (slot >> 2) & stampMask;
    return ((nowMs() - stamp) & stampMask) <= holdMs;
}
} // namespace

void RecentUnitValues::note (int index, juce::uint8 value) noexcept
{
    if (! juce::isPositiveAndBelow (index, controlCount))
        return;

    auto& slot = slots[(size_t) index];
    const auto before = slot.load (std::memory_order_relaxed);
    const auto previous = (juce::uint8) (before >> 32);

    std::uint64_t earlier = 0, held = 0;
    if (before != 0 && isRecent (before, holdMs))
    {
        earlier = before >> 40;
        held = before & 3u;

        if (previous != value)
        {
            earlier = ((earlier << 8) | previous) & 0xffffffu;
            held = juce::jmin<std::uint64_t> (held + 1, 3);
        }
    }

    slot.store ((earlier << 40) | ((std::uint64_t) value << 32) | ((std::uint64_t) nowMs() << 2) | held,
                std::memory_order_release);
}

bool RecentUnitValues::isSuperseded (int index, juce::uint8 value) const noexcept
{
    if (! juce::isPositiveAndBelow (index, controlCount))
        return false;

    const auto slot = slots[(size_t) index].load (std::memory_order_acquire);
    const auto held = (int) (slot & 3u);
    if (held == 0 || (juce::uint8) (slot >> 32) == value || ! isRecent (slot, holdMs))
        return false;

    for (int i = 0; i < held; ++i)
        if ((juce::uint8) (slot >> (40 + 8 * i)) == value)
            return true;

    return false;
}

juce::uint8 RecentUnitValues::latest (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, controlCount) ? (juce::uint8) (slots[(size_t) index].load (std::memory_order_acquire) >> 32) : 0;
}
