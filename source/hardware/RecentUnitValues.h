#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

// The values the unit reported for each control in the last moments, as the host was told them.
//
// A VST3 host hands every value a plug-in reports back to the plug-in's processor, with the audio
// or through its controller. When the unit has reported a newer value meanwhile, such a value
// comes back as a host change older than the unit's: sent on, it would set the unit back to its
// old value (and the newer one, returning after it, would set it forward again). Such a value is
// told apart here; the unit's latest value is then given to the parameter again instead, so the
// host and the unit still agree, whoever made the change.
//
// note() and isSuperseded() take no lock and allocate nothing: hosts change parameters on their
// audio threads.
class RecentUnitValues
{
public:
    static constexpr int controlCount = 35;

    // Message thread: the host has been told the unit's value for index.
    void note (int index, juce::uint8 value) noexcept;

    // Any thread: whether value is one the unit reported for index before its latest, within the
    // last few hundred milliseconds.
    bool isSuperseded (int index, juce::uint8 value) const noexcept;

    // Any thread: the unit's latest value for index.
    juce::uint8 latest (int index) const noexcept;

private:
    static constexpr std::uint32_t holdMs = 500;

    // A slot: the three values before the latest (bits 40..63, newest first), the latest (32..39),
    // the time of the latest in milliseconds (2..31, wrapping) and how many earlier values are held
    // (0..1 bits, up to three).
    std::array<std::atomic<std::uint64_t>, controlCount> slots {};

    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};
