#pragma once

#include <juce_core/juce_core.h>

// One enumerated HID device of the maker's vendor id.
struct VelmoraHidDevice
{
    juce::String manufacturer;
    juce::String product;
    juce::String serialNumber; // the unit's identity throughout the plug-in
    juce::uint16 vendorId = 0;
    juce::uint16 productId = 0;
};
