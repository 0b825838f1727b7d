#pragma once

#include "HardwareParameters.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

// One way to a unit, USB or the network, as the hardware worker drives it: it opens the unit a
// serial number names, keeps it open until closed, sends it the plug-in's values and hands over
// what it says. Everything but isOpen() and getFirmwareVersion() runs on the worker only.
class UnitTransport
{
public:
    // How an open ended: no unit of that serial number is known to the transport (nothing was
    // tried), none opened, or the unit is open, with or without the settings image it sent.
    enum class Opened { unknownUnit, failed, withoutImage, withImage };

    virtual ~UnitTransport() = default;

    // Any thread, never waits.
    virtual bool isOpen() const = 0;
    virtual FirmwareVersion getFirmwareVersion() const = 0; // the open unit's; 0.0.0 until it answers

    // Opens the unit and asks for its settings image (bytes 0..60 into `image`, which holds at
    // least 61 bytes; left alone when the unit sends none) and its version. shouldStop is asked
    // while it waits, so that an engine being destroyed is not held up.
    virtual Opened open (const juce::String& serialNumber, std::vector<juce::uint8>& image,
                         const std::function<bool()>& shouldStop) = 0;
    virtual void close() = 0; // forgets the version; sends nothing

    // Controls whose values changed (ascending hardware indices) and the image they are part of.
    virtual void sendControls (const std::vector<int>& changed, const std::vector<juce::uint8>& image) = 0;
    virtual void sendState (const std::vector<juce::uint8>& image) = 0;
    virtual void sendHardwareValue (juce::uint8 index, juce::uint8 value) = 0; // brightness
    virtual void sendPresence() = 0; // "a plug-in is attached", every presenceIntervalMs while open
    virtual void sendNetworkSettings (const juce::String& settings) = 0; // "address mask gateway mac"

    // The next message from the unit, without waiting: its byte count (0 when there is none), in
    // buffer (64 bytes: one more than the longest message). stamp: PendingControls' clock when the
    // message was read, so that host values from before it can be told from later ones.
    virtual int receive (std::vector<juce::uint8>& buffer, std::uint64_t& stamp) = 0;
};
