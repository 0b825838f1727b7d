#pragma once

#include <juce_core/juce_core.h>

// Where one unit of the device list can be reached now.
struct HardwareDeviceInfo
{
    juce::String ipAddress;      // as discovery knows it; empty when none
    bool usb = false;            // attached by USB now
    bool network = false;        // seen by discovery (found, or pending in a running pass)
    bool networkPending = false; // a pass is running and it has not answered yet
};
