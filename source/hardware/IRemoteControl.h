#pragma once

#include "HardwareParameters.h"
#include "devices/discovery/DiscoveryControl.h"
#include "hardware/usb/UsbOpenFailure.h"

// The hardware link of one instance, as the window and the device manager see it. Message thread;
// no call waits on the unit.
class IRemoteControl
{
public:
    virtual ~IRemoteControl() = default;

    // Requests, carried out by the hardware worker in the order they were made. Opening a unit
    // over one transport closes the unit open over the other once it has opened (over USB) or
    // been tried (over the network); a close only closes the unit open over its own transport.
    virtual void openUsb (const juce::String& serialNumber) = 0;
    virtual void openNetwork (const juce::String& serialNumber) = 0; // the unit discovery filed under it
    virtual void closeUsb() = 0;
    virtual void closeNetwork() = 0;
    virtual void sendState() = 0;                     // the parameters' whole state to the open unit
    virtual void setBrightness (double brightness) = 0; // the unit's 0..255
    virtual void restorePulledState() = 0;            // the settings read from a unit, into the parameters
    virtual void setNetworkSettings (const NetworkParameters& settings) = 0; // to a USB unit; each may be "Automatic"
    virtual bool isOpening() = 0; // an open is queued or being carried out

    // The link as it is now.
    virtual bool isHidOpen() = 0;
    virtual bool isNetworkConnected() = 0;
    virtual juce::String getServerIpAddress() = 0; // the network unit's address, empty when none
    virtual bool isNetworkUnitResponding() = 0; // false while a connected network unit has stopped answering
    virtual FirmwareVersion getFirmwareVersion() = 0; // the open unit's
    virtual UsbOpenFailure getUsbOpenFailure() = 0; // why the last USB open failed; none once one succeeded, or after a close
    virtual bool hasPulledState() = 0;          // settings were read from a unit that Restore can recall
    virtual HardwareParameters getHardwareParameters() = 0; // a copy of the open unit's own settings
    virtual juce::StringArray getUsbDevices() = 0;   // serial numbers of the USB units attached, as last enumerated

    virtual DiscoveryControl& getDiscovery() = 0;
};
