#pragma once

#include "hardware/RemoteControl.h"

// Tells the open unit every two seconds that a plug-in is attached to it, through four hardware
// indices outside the parameter range: 38 and 40 for a unit on USB, 39 and 41 on the network.
class DeviceNotifier : public juce::Thread
{
public:
    static constexpr int intervalMs = 2000;

    explicit DeviceNotifier (RemoteControl& remoteControl);
    ~DeviceNotifier() override;

    void run() override;

private:
    RemoteControl& remoteControl;

    JUCE_DECLARE_NON_COPYABLE (DeviceNotifier)
};
