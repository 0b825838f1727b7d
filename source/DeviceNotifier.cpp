/*
 * Runs a thread that, every intervalMs, pushes set-hardware-value commands onto the remote
 * control's queue: indices 38 and 40 while USB is open, 39 and 41 while the network is connected,
 * and both pairs when both are up.
 */
#include "DeviceNotifier.h"

DeviceNotifier::DeviceNotifier (RemoteControl& remoteControlToUse)
    : juce::Thread ("Velmora Usb Notifier Thread"), remoteControl (remoteControlToUse)
{
    startThread();
}

DeviceNotifier::~DeviceNotifier()
{
    // The loop only pushes records and waits on the thread's own event, which this wakes.
    stopThread (1000);
}

void DeviceNotifier::run()
{
    auto& queue = remoteControl.getControl().queue;

    while (! threadShouldExit())
    {
        if (remoteControl.isHidOpen())
        {
            queue.push ({ HidCommandType::setHardwareValue, 38, 1.0f, {} });
            queue.push ({ HidCommandType::setHardwareValue, 40, 1.0f, {} });
        }

        if (remoteControl.getNetworkControl()->isNetworkConnected())
        {
            queue.push ({ HidCommandType::setHardwareValue, 39, 0.0f, {} });
            queue.push ({ HidCommandType::setHardwareValue, 41, 0.0f, {} });
        }

        // Returns early when stopThread signals exit.
        wait (intervalMs);
    }
}
