#pragma once

#include "UnitPanelState.h"

#include "editor/AlertBoxes.h"
#include "editor/DividerLine.h"
#include "editor/lookandfeel/TextButtonLookAndFeel.h"

#include "devices/IDeviceManager.h"
#include "hardware/IRemoteControl.h"

// The "Network" panel of the settings page: the connected unit's address, subnet mask, gateway
// and MAC address, each fixed or obtained automatically. The values come from the unit; what the
// user types is checked before anything is sent.
class NetworkSettings : public juce::Component,
                        public juce::Button::Listener
{
public:
    NetworkSettings (IRemoteControl& remoteControl, IDeviceManager& deviceManager);
    ~NetworkSettings() override;

    // Shows and enables the panel, or hides and disables it; reads the unit's values again when
    // the panel becomes enabled or the current unit has changed. Called once a second. (Hides
    // juce::Component::setEnabled on purpose: the panel itself stays enabled.)
    void setEnabled (bool enabled);

    // Loads the unit's network settings into the panel, overwriting what was typed.
    void readHardwareParameters();

    void resized() override;
    void buttonClicked (juce::Button*) override;

    // What a field shows and sends when its value is obtained automatically.
    static inline const juce::String automatic { "Automatic" };

private:
    friend struct NetworkSettingsProbe; // tests reach the controls

    void dhcpClicked();
    void macClicked();
    void apply();

    IRemoteControl& remoteControl;
    IDeviceManager& deviceManager;
    juce::ToggleButton dhcpButton { "Automatically Obtain IP Address" };
    juce::ToggleButton macButton { "Automatically Obtain MAC Address" };
    juce::Label ipLabel;
    juce::TextEditor ipEditor;
    juce::Label macLabel;
    juce::TextEditor macEditor;
    juce::Label subnetMaskLabel;
    juce::TextEditor subnetMaskEditor;
    juce::Label gatewayLabel;
    juce::TextEditor gatewayEditor;
    UnitPanelState shown;
    juce::Label titleLabel;
    juce::TextButton applyButton { "Apply" };
    TextButtonLookAndFeel textButtonLookAndFeel;
    const juce::String defaultIpAddress { "0.0.0.0" }, defaultMacAddress { "0:0:0:0:0:0" },
        defaultSubnetMask { "0.0.0.0" }, defaultGateway { "0.0.0.0" };
    juce::String ipAddress, macAddress, subnetMask, gateway;
    DividerLine dividerLine;
    AlertBoxes alerts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NetworkSettings)
};
