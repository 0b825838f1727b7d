#pragma once

#include "CommandProcessor.h"
#include "HardwareParameters.h"
#include "hardware/network/NetworkControl.h"
#include "hardware/usb/UsbOpenFailure.h"

// The hardware link of one instance, as the window and the device manager see it. Message thread;
// no call waits on the unit.
class IRemoteControl
{
public:
    virtual ~IRemoteControl() = default;

    virtual FirmwareVersion getFirmwareVersion() = 0;
    virtual CommandProcessor& getControl() = 0;
    virtual NetworkControl* getNetworkControl() = 0;
    virtual juce::StringArray getUsbDevices() = 0;   // serial numbers of the USB units attached, as last enumerated
    virtual bool isHidOpen() = 0;
    virtual UsbOpenFailure getUsbOpenFailure() = 0; // why the last USB open failed; none once one succeeded, or after a close
    virtual bool isNetworkUnitResponding() = 0; // false while a connected network unit has stopped answering
    virtual bool hasPulledState() = 0;          // settings were read from a unit that Restore can recall
    virtual HardwareParameters* getHardwareParameters() = 0; // read under its own lock
};
