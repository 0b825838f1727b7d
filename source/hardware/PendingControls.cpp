/*
 * Keeps one atomic slot per control holding a stamped latest value. set writes the slot, take
 * empties it, and dropIfNotNewerThan clears it only when its stamp is no newer than the one given.
 */
#include "PendingControls.h"

void PendingControls::set (int index, juce::uint8 value) noexcept
{
    if (! juce::isPositiveAndBelow (index, px3::unit::controlCount))
        return;

    // Stamps start at 1, so a filled slot never equals empty; for example, stamp 5 with value 200
    // stores 1480.
    const auto stamp = clock.fetch_add (1, std::memory_order_acq_rel) + 1;
    slots[(size_t) index].store ((stamp << 8) | value, std::memory_order_release);
}

bool PendingControls::take (int index, juce::uint8& value) noexcept
{
    const auto slot = slots[(size_t) index].exchange (empty, std::memory_order_acq_rel);
    value = (juce::uint8) (slot & 0xff);
    return slot != empty;
}

void PendingControls::dropIfNotNewerThan (int index, std::uint64_t stamp) noexcept
{
    if (! juce::isPositiveAndBelow (index, px3::unit::controlCount))
        return;

    auto& slot = slots[(size_t) index];
    auto current = slot.load (std::memory_order_acquire);

    // A newer value stored meanwhile makes the exchange fail and stays.
    while (current != empty && (current >> 8) <= stamp
           && ! slot.compare_exchange_weak (current, empty, std::memory_order_acq_rel))
    {
    }
}
