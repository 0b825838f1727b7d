#pragma once

#include "LinkClock.h"
#include "UnitProtocol.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

// The values the unit reported for each control that the host has been told and may still hand
// back.
//
// A VST3 host hands every value a plug-in reports back to the plug-in's processor, with the audio
// or through its controller, in order and possibly only the latest of several. When the unit has
// reported a newer value meanwhile, an older one comes back as a host change: sent on, it would
// set the unit back to its old value. Such a value is told apart here, so that the unit's latest
// value is given to the parameter again instead and the host and the unit still agree.
//
// Each older value is expected back once: the first time it comes, it is taken as the host's
// echo, and it is forgotten. All of a control's older values are forgotten as soon as the host
// hands back the latest one (every echo has then arrived), and holdMs after the unit's last
// report, for hosts that never hand values back. A move inside a gesture (the
// window, a compare switch) is never asked about: it is the user's.
//
// note() and isReturning() take no lock and allocate nothing: hosts change parameters on their
// audio threads.
class RecentUnitValues
{
public:
    static constexpr std::int64_t holdMs = 500;

    explicit RecentUnitValues (const LinkClock& clockToUse = LinkClock::steady()) : clock (clockToUse) {}

    // Message thread: the host has been told the unit's value for index.
    void note (int index, juce::uint8 value) noexcept;

    // Any thread: whether a value the host hands over for index is an older unit value coming
    // back (true once for each); a value equal to the latest forgets the older ones.
    bool isReturning (int index, juce::uint8 value) noexcept;

    // Any thread: the unit's latest value for index.
    juce::uint8 latest (int index) const noexcept;

private:
    // A slot: up to three older values (bits 40..63, newest first), the latest (32..39), the time
    // of the latest in milliseconds (2..31, wrapping) and how many older values are held (0..1).
    std::array<std::atomic<std::uint64_t>, px3::unit::controlCount> slots {};
    const LinkClock& clock;

    std::uint32_t nowMs() const noexcept;
    bool isRecent (std::uint64_t slot) const noexcept;

    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};
