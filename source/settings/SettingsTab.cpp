/*
 * Lays out the settings page and connects its parts. Changing the network switch asks for
 * confirmation first; after a Yes, discovery, the global settings and the device list follow it.
 * setEnabledUsbView and setEnabledNetworkView decide which unit panels are live. Both panels share
 * the same remote control and device manager, and the network panel also depends on the saved
 * switch.
 */
#include "SettingsTab.h"

// The initializers follow the members' declaration order.
SettingsTab::SettingsTab (IRemoteControl& remoteControl, PluginState& state, IDeviceManager& deviceManager)
    : hardwareSettings (remoteControl, state, deviceManager),
      deviceList (remoteControl.getDiscovery(), deviceManager, state),
      discovery (remoteControl.getDiscovery()),
      pluginState (state),
      networkSettings (remoteControl, deviceManager)
{
    addAndMakeVisible (hardwareSettings);
    addAndMakeVisible (deviceList);
    addAndMakeVisible (enableNetworkButton);
    enableNetworkButton.setButtonText ("Enable Network");
    enableNetworkButton.addListener (this);
    // With dontSendNotification the saved setting is shown without running buttonClicked or asking
    // the user.
    enableNetworkButton.setToggleState (isNetworkSwitchOn(), juce::dontSendNotification);
    enableNetworkButton.setTooltip ("Find hardware on the local network, for every instance on this computer");
    enableNetworkButton.setHelpText (enableNetworkButton.getTooltip());

    // JucePlugin_VersionString is a string literal, so it joins "V" at compile time.
    versionLabel.setText ("V" JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF7F7F7F));
    versionLabel.setJustificationType (juce::Justification::left);
    versionLabel.setFont (juce::Font (20.0f, juce::Font::bold));

    hostComputerLabel.setText ("Host Computer", juce::dontSendNotification);
    hostComputerLabel.setFont (juce::Font (16.0f, juce::Font::bold));

    addAndMakeVisible (versionLabel);
    addAndMakeVisible (hostComputerLabel);
    addAndMakeVisible (networkSettings);

    // Keyboard focus reads the left column (switch, then units) before the connected unit's panels.
    enableNetworkButton.setExplicitFocusOrder (1);
    deviceList.setExplicitFocusOrder (2);
    hardwareSettings.setExplicitFocusOrder (3);
    networkSettings.setExplicitFocusOrder (4);
}

bool SettingsTab::isNetworkSwitchOn() const
{
    return pluginState.getGlobalSettings().isNetworkDiscoveryEnabled();
}

void SettingsTab::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    hostComputerLabel.setBounds (45, 5, 200, 30);
    enableNetworkButton.setBounds (55, 40, 200, 25);
    deviceList.setBounds (45, 75, 580, 450);
    // The two unit panels keep 44 px from the right edge and stack: 150 px of hardware settings
    // above 300 px of network settings.
    hardwareSettings.setBounds (w - 344, 0, 300, 150);
    networkSettings.setBounds (w - 344, 150, 300, 300);
    versionLabel.setBounds (2, h - 27, 90, 30);
}

void SettingsTab::buttonClicked (juce::Button* button)
{
    if (button != &enableNetworkButton)
        return;

    // By the time the listener runs the toggle already shows the new state, so the message
    // describes the change the user just asked for.
    const auto message = enableNetworkButton.getToggleState()
        ? "Enabling 'Network' will find all available Pellaro PX3 hardware devices connected to your LAN with an "
          "ethernet cable. This setting affects all Pellaro PX3 Control plugins in all DAW sessions on this host "
          "computer. Would you like to continue?"
        : "Disabling 'Network' will affect all Pellaro PX3 Control plugins in all DAW sessions on this host "
          "computer, you will now need to use USB cables instead of ethernet cables. Would you like to continue?";

    // The answer comes later through the callback. Until then the toggle shows the new state, but
    // discovery and settings are unchanged.
    alerts.show (juce::MessageBoxIconType::InfoIcon, "Network", message, { "Yes", "No" },
                 [this] (int result) { networkSwitchAnswered (result); });
}

void SettingsTab::networkSwitchAnswered (int result)
{
    const auto state = enableNetworkButton.getToggleState();

    // networkSwitchAnswered takes 1 as Yes. Any other answer puts the toggle back: saying No after
    // switching on leaves it off, with nothing else changed.
    if (result != 1)
    {
        enableNetworkButton.setToggleState (! state, juce::dontSendNotification);
        return;
    }

    // Discovery changes before the save, so a failed save still leaves this session on the new
    // setting, as the warning says.
    discovery.enableDiscovery (state);

    auto& settings = pluginState.getGlobalSettings();
    settings.setNetworkDiscoveryEnabled (state);

    if (! settings.save())
        alerts.showWarning ("Settings Not Saved", "The network setting applies to this session, but the settings file "
                                                  "could not be written to "
                                                      + settings.getDirectory().getFullPathName() + ".");

    deviceList.showNetworking (state);
}

void SettingsTab::setEnabledUsbView (bool enabled)
{
    hardwareSettings.setEnabled (enabled);
    hardwareSettings.setUnitControlsVisible (enabled);
    // The network panel needs both a USB unit and the switch on. This is evaluated on every call,
    // so a switch change takes effect at the next update.
    networkSettings.setEnabled (enabled && isNetworkSwitchOn());
}

void SettingsTab::setEnabledNetworkView()
{
    hardwareSettings.setEnabled (true);
    hardwareSettings.setUnitControlsVisible (true);
    networkSettings.setEnabled (false);
}
