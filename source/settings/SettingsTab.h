#pragma once

#include "DeviceListComponent.h"
#include "HardwareSettings.h"
#include "NetworkSettings.h"

// The "Settings" page: the known units, the connected unit's own settings and network settings,
// the computer-wide "Enable Network" switch and the plug-in's version.
class SettingsTab : public juce::Component,
                    public juce::Button::Listener
{
public:
    SettingsTab (IRemoteControl& remoteControl, PluginState& pluginState, IDeviceManager& deviceManager);

    void resized() override;
    void buttonClicked (juce::Button*) override;

    // A unit open over USB (true) or none (false): the unit's controls, and the network panel
    // while the network switch is on.
    void setEnabledUsbView (bool enabled);

    // A unit connected over the network: its controls, but not its network settings, which
    // cannot be changed over the link they configure.
    void setEnabledNetworkView();

    bool isNetworkSwitchOn() const;

    HardwareSettings& getHardwareSettings() { return hardwareSettings; }
    NetworkSettings& getNetworkSettings() { return networkSettings; }
    DeviceListComponent& getDeviceList() { return deviceList; }
    juce::ToggleButton& getEnableNetworkButton() { return enableNetworkButton; }

private:
    void networkSwitchAnswered (int result);

    HardwareSettings hardwareSettings;
    DeviceListComponent deviceList;
    DiscoveryControl& discovery;
    PluginState& pluginState;
    NetworkSettings networkSettings;
    juce::ToggleButton enableNetworkButton { "enable network" };
    juce::Label versionLabel { "version" };
    juce::Label hostComputerLabel { "host computer", "Host Computer" };
    AlertBoxes alerts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsTab)
};
