#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Settings that belong to the computer rather than to a project: the network discovery switch and
// the custom names users give their units. Every instance reads the file once when it is created
// and writes the whole tree back when the user changes a value.
class GlobalSettings
{
public:
    GlobalSettings();

    // Whether instances look for units on the network; off by default.
    bool isNetworkDiscoveryEnabled() const;
    void setNetworkDiscoveryEnabled (bool enabled);

    // The serial number of the unit with this custom name, or the name itself.
    juce::String getSerialNumber (const juce::String& name);

    // The custom name of the unit with this serial number, or the serial number itself.
    juce::String getAlternativeDeviceName (const juce::String& serialNumber) const;

    // Gives a unit a custom name, or takes its name away when `name` is empty. A name that any
    // unit has already (exactly so, the unit itself included) is refused: false, nothing changed.
    bool nameUnit (const juce::String& serialNumber, const juce::String& name);

    // Writes the whole tree to the settings file; false when it could not be written.
    bool save();

    // The folder of the settings file, for messages that tell the user where it could not be written.
    juce::File getDirectory() const { return directory; }

    // Told, on the message thread, when a unit's custom name has changed.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void unitNamesChanged() = 0;
    };

    void addListener (Listener& listener) { listeners.add (&listener); }
    void removeListener (Listener& listener) { listeners.remove (&listener); }

private:
    juce::String lookUp (const juce::String& key, const juce::String& value, const juce::String& resultKey) const;

    juce::ValueTree settings;
    juce::File directory;
    juce::String fileName;
    juce::String enableNetworkDiscoveryKey;
    juce::String alternativeDeviceNamesKey;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalSettings)
};
