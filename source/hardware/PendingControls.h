#pragma once

#include "UnitProtocol.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

// The host's latest value for each control, waiting for the hardware worker. Setting a value
// replaces the one still waiting, so memory stays fixed whatever the automation rate, and the
// unit gets the latest value instead of every intermediate one.
//
// set() is wait-free and allocates nothing: hosts call it on their audio threads. Every value
// carries a stamp from one counter, so that the worker can tell a host value from before a
// front-panel report (which the report replaces) from one that came after it (which wins).
class PendingControls
{
public:
    // Any thread.
    void set (int index, juce::uint8 value) noexcept;
    std::uint64_t now() const noexcept { return clock.load (std::memory_order_acquire); }

    // Hardware worker. Takes the value waiting for index, if any.
    bool take (int index, juce::uint8& value) noexcept;
    // Forgets the value waiting for index if it was set at or before stamp.
    void dropIfNotNewerThan (int index, std::uint64_t stamp) noexcept;

private:
    static constexpr std::uint64_t empty = 0; // a slot holds (stamp << 8) | value; stamps start at 1

    std::array<std::atomic<std::uint64_t>, px3::unit::controlCount> slots {};
    std::atomic<std::uint64_t> clock { 0 };

    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};
