#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What a queued record asks the hardware worker to do (the values of HidCommand::type). Scoped
// in a struct so that the names stay out of the global namespace but still read as plain ints.
struct HidCommandType
{
    enum : int
    {
        setHardwareValue = 0,
        closeUsb = 3,
        openUsb = 4,
        openNetwork = 5,
        openNetworkBySerial = 6,
        closeNetwork = 7,
        setBrightness = 8,
        restorePulledState = 9,
        sendState = 10,
        setParameter = 11,
        setNetworkSettings = 12
    };
};

// One request to the unit (or, on the read-back queue, one value reported by it).
struct HidCommand
{
    int type = HidCommandType::setHardwareValue;
    int index = 0;       // hardware index, 0 where the type needs none
    float value = 0.0f;  // hardware value 0..255 carried as a float, 0 where the type needs none
    juce::String text;   // serial number, network address or network settings, empty where unused

    // Appends the four octets of a dotted address ("192.168.1.20") to bytes and returns true;
    // appends nothing and returns false unless the text has exactly four parts. Each part counts
    // with the low 8 bits of its leading number ("300" gives 44, a non-number 0).
    static bool parseNetAddress (const juce::String& address, std::vector<juce::uint8>& bytes);
};
