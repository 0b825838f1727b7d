#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The firmware version a unit reported; 0.0.0 when none is known.
struct FirmwareVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;

    juce::String toString() const;
    bool isKnown() const;      // anything but 0.0.0
    bool isCompatible() const; // 1.0.x
};

// A unit's network settings, as the settings page shows them.
struct NetworkParameters
{
    juce::String ipAddress;
    juce::String macAddress;
    juce::String subnetMask;
    juce::String gateway;
};

// The open unit's own settings, decoded from the image it sent when it was opened.
struct HardwareParameters
{
    int brightness = 50;
    NetworkParameters network;

    // Decodes brightness and network settings from a unit's image (at least 61 bytes; a shorter
    // one decodes as zeros).
    static HardwareParameters fromImage (const std::vector<juce::uint8>& image);
};
