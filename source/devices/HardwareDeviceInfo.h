#pragma once

#include "hardware/usb/UsbOpenFailure.h"

#include <juce_core/juce_core.h>

// Whether another instance drives a unit (a unit is driven by one instance at a time).
enum class UnitUse
{
    free,            // by nobody, or by this instance
    anotherInstance, // by another instance in this program
    anotherProgram   // by an instance in another program
};

// Where one unit of the device list can be reached now, and whether another instance drives it.
struct HardwareDeviceInfo
{
    juce::String ipAddress;      // as discovery knows it; empty when none
    bool usb = false;            // attached by USB now
    bool network = false;        // seen by discovery (found, or pending in a running pass)
    bool networkPending = false; // a pass is running and it has not answered yet
    UnitUse use = UnitUse::free;
    UsbOpenFailure openFailure = UsbOpenFailure::none; // why this instance could not open it over USB

    bool operator== (const HardwareDeviceInfo& o) const
    {
        return ipAddress == o.ipAddress && usb == o.usb && network == o.network && networkPending == o.networkPending
            && use == o.use && openFailure == o.openFailure;
    }
};
