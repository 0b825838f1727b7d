#pragma once

#include <juce_core/juce_core.h>

namespace px3
{
// The checks applied to the network settings a user types for a unit.
struct NetworkLogic
{
    // Four dot-separated decimal numbers from 0 to 255, one to three digits each (leading zeros
    // allowed), and nothing else.
    static bool validateIpAddress (const juce::String& text);

    // Six pairs of hexadecimal digits of either case, separated by colons, and nothing else.
    static bool validateMacAddress (const juce::String& text);

    // A MAC address as units report it, one or two digits a byte ("0:1c:c0:5a:b:ff"), in the
    // pairs that validateMacAddress asks for ("00:1c:c0:5a:0b:ff"); any other text unchanged.
    static juce::String macAddressInPairs (const juce::String& text);
};
} // namespace px3
