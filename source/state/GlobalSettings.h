#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Settings that belong to the computer rather than to a project: the network discovery switch and
// the custom names users give their units. Every instance reads the file once when it is created
// and writes the whole tree back when the user changes a value.
class GlobalSettings
{
public:
    GlobalSettings();

    // The serial number of the unit with this custom name, or the name itself.
    juce::String getSerialNumber (const juce::String& name);

    // The custom name of the unit with this serial number, or the serial number itself.
    juce::String getAlternativeDeviceName (const juce::String& serialNumber) const;

    // Writes the whole tree to directory / fileName; false when it could not be written.
    bool saveToFile (const juce::String& fileName);

    juce::ValueTree settings;
    juce::File directory;
    juce::String fileName;
    juce::String enableNetworkDiscoveryKey;
    juce::String alternativeDeviceNamesKey;

private:
    juce::String lookUp (const juce::String& key, const juce::String& value, const juce::String& resultKey) const;

    JUCE_LEAK_DETECTOR (GlobalSettings)
};
