#pragma once

#include "IDeviceManager.h"

#include <juce_events/juce_events.h>

#include <optional>

// Hands the unit of a restored project to the device manager on the message thread. Hosts
// restore state on threads of their own (and on Linux a plug-in runs its own message thread until
// its window opens), while the device manager works on the message thread only. The parameters
// are restored first, on the host's thread; the unit follows here. When restores come faster
// than the message thread runs, the last one wins, as it does for the parameters.
class DeviceRestore : private juce::AsyncUpdater
{
public:
    explicit DeviceRestore (IDeviceManager& deviceManager);
    ~DeviceRestore() override;

    // Any thread. On the message thread the unit is restored at once.
    void restore (const juce::String& name, bool autoConnect);

    // The unit of a restore not carried out yet: what a project saved meanwhile must name.
    struct Pending
    {
        juce::String name;
        bool autoConnect = false;
    };

    std::optional<Pending> pending() const;

private:
    void handleAsyncUpdate() override;

    IDeviceManager& deviceManager;
    std::optional<Pending> waiting;
    mutable juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (DeviceRestore)
};
