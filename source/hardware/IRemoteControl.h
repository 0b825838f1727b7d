#pragma once

#include "CommandProcessor.h"
#include "HardwareParameters.h"
#include "NetworkControl.h"

// The hardware link of one instance, as the rest of the plug-in sees it.
class IRemoteControl
{
public:
    virtual ~IRemoteControl() = default;

    // Queues a parameter's new real value for the unit. Any thread, host automation included.
    virtual void sendParameterAndState (juce::String parameterID, float value) = 0;
    virtual juce::String getDeviceSerialNumber() = 0;
    virtual void setHidDeviceSerialNumber (juce::String serialNumber) = 0; // opens nothing
    virtual juce::String getDeviceName() = 0;
    virtual FirmwareVersion getFirmwareVersion() = 0;
    virtual void restoreNetworkConnection (const juce::String& connection) = 0;
    virtual CommandProcessor& getControl() = 0;
    virtual NetworkControl* getNetworkControl() = 0;
    virtual juce::StringArray getUsbDevices() = 0;   // serial numbers of the USB units attached now
    virtual bool isHidOpen() = 0;
    virtual void getVelmoraHidDevices() = 0;         // refreshes the USB list that opening searches
    virtual void restorePulledState() = 0;
    virtual HardwareParameters* getHardwareParameters() = 0; // read under its own lock
    virtual void run() = 0;
    virtual void handleAsyncUpdate() = 0;
};
