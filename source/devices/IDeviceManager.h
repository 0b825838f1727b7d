#pragma once

#include "HardwareDeviceInfo.h"

#include <juce_events/juce_events.h>

#include <map>
#include <string>

// How this instance reaches its unit now.
enum class ConnectionType
{
    none,
    usb,
    network
};

// The list of units one instance knows, the current unit and the connection to it, as the
// window, the project state and the restore of a project use them. Every operation runs on the
// message thread, except getCurrentDevice() and the two connection queries, which hosts also
// reach from their own threads while saving a project.
class IDeviceManager
{
public:
    virtual ~IDeviceManager() = default;

    // Told on the message thread, once the manager is done with a refresh or a request, when
    // anything a window shows of it has changed: the list, the current unit, its link, or who
    // drives a unit. A window refreshes on this alone.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void devicesChanged() = 0;
    };

    void addListener (Listener& listener) { listeners.add (&listener); }
    void removeListener (Listener& listener) { listeners.remove (&listener); }

    // The unit a project names; with autoConnect it is connected as soon as it can be.
    virtual void loadState (juce::String name, bool autoConnect) = 0;
    virtual std::map<std::string, HardwareDeviceInfo> getAllDevices() = 0;
    // The user's choice of a unit: a unit that another instance of this program drives is taken
    // over from it; one that another program drives is not, and false is returned.
    virtual bool connectToDevice (const juce::String& serialNumber) = 0;
    virtual void closeDevices() = 0;
    virtual ConnectionType getConnectionType() = 0;
    virtual juce::String getCurrentDevice() = 0;
    // True when there is a current unit and it is neither attached over USB nor seen on the network.
    virtual bool isCurrentDeviceMissing() = 0;
    virtual bool isHidConnected() = 0;
    virtual bool isNetworkConnected() = 0;
    virtual HardwareDeviceInfo getCurrentHardwareInfo() = 0;

    // True from the moment another instance of this program took the current unit over until
    // this instance connects a unit again or is disconnected by its user.
    virtual bool wasTakenOver() = 0;

protected:
    void tellListeners() { listeners.call ([] (Listener& l) { l.devicesChanged(); }); }

private:
    juce::ListenerList<Listener> listeners;
};
