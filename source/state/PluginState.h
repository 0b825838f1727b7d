#pragma once

#include "CompareSlots.h"
#include "GlobalSettings.h"
#include "devices/IDeviceManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

// What one instance keeps besides its parameters: the unit chosen for the project (stored with
// the host's project as the "DEVICE" child of the parameter state), the setting that is not live
// in an A/B comparison (stored after it) and the computer's settings.
class PluginState
{
public:
    PluginState (juce::AudioProcessorValueTreeState& state, IDeviceManager& deviceManager);

    // The block hosts store with a project: every parameter, the chosen unit, the compare slots.
    void getStateInformation (juce::MemoryBlock& destination);

    // The same block naming this unit and connection state instead of the device manager's.
    void getStateInformation (juce::MemoryBlock& destination, juce::String deviceName, bool connected);

    // Puts back the parameters of a block (a block that is not ours leaves them as they are), and
    // returns the unit it names and whether to reconnect it, for the device manager.
    struct DeviceToRestore
    {
        juce::String name;
        bool autoConnect = false;
    };

    DeviceToRestore restoreParameters (const void* data, int sizeInBytes);

    // "Serial" stays as it is; "<model> <serial>" gives the serial in upper case; anything else nothing.
    static juce::String deviceNameFromStoredText (const juce::String& storedText);

    GlobalSettings& getGlobalSettings() { return globalSettings; }
    CompareSlots& getCompareSlots() { return compare; }

    static inline const juce::Identifier deviceType { "DEVICE" };
    static inline const juce::Identifier deviceNameProperty { "device_name" };
    static inline const juce::Identifier autoConnectProperty { "auto_connect" };

private:
    juce::AudioProcessorValueTreeState& state;
    IDeviceManager& deviceManager;
    GlobalSettings globalSettings;
    CompareSlots compare { state };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginState)
};
