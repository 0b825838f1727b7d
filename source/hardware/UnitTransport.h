#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// One way to a unit, USB or the network, as the hardware worker drives it. Everything but
// isOpen() runs on the worker only.
class UnitTransport
{
public:
    virtual ~UnitTransport() = default;

    virtual bool isOpen() const = 0; // any thread, never waits

    // Controls whose values changed (ascending hardware indices) and the image they are part of.
    virtual void sendControls (const std::vector<int>& changed, const std::vector<juce::uint8>& image) = 0;
    virtual void sendState (const std::vector<juce::uint8>& image) = 0;
    virtual void sendHardwareValue (juce::uint8 index, juce::uint8 value) = 0; // brightness, presence
    virtual void sendPresence() = 0; // "a plug-in is attached", every presenceIntervalMs while open

    // The next message from the unit, without waiting: its byte count (0 when there is none), in
    // buffer (at least 62 bytes). stamp: PendingControls' clock when the message was read, so
    // that host values from before it can be told from later ones.
    virtual int receive (std::vector<juce::uint8>& buffer, std::uint64_t& stamp) = 0;
};
