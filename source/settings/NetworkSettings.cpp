/*
 * The network panel moves values three ways. readHardwareParameters copies the unit's settings
 * into the stored strings and the editors. The two toggles switch the editors between "Automatic"
 * and those stored strings. apply checks the typed text before sending it to the unit and turning
 * discovery on. setEnabled runs on every update: it reads the unit again when the current device
 * changes, and shows or hides the controls only when the enabled state differs from the one kept
 * in shown.
 */
#include "NetworkSettings.h"

#include "NetworkLogic.h"

NetworkSettings::NetworkSettings (IRemoteControl& remote, IDeviceManager& devices)
    : remoteControl (remote), deviceManager (devices)
{
    addAndMakeVisible (dividerLine);

    applyButton.addListener (this);
    applyButton.setLookAndFeel (&textButtonLookAndFeel);
    applyButton.setTitle ("Apply network settings");
    addAndMakeVisible (applyButton);

    const juce::String automaticTip ("Enable DHCP to automatically obtain IP and MAC addresses");

    dhcpButton.setName ("Use DHCP");
    dhcpButton.setTooltip (automaticTip);
    dhcpButton.setHelpText (automaticTip);
    dhcpButton.onClick = [this] { dhcpClicked(); };
    // The toggle is set without notification, so dhcpClicked does not run during construction;
    // macButton below is set the same way.
    dhcpButton.setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (dhcpButton);

    macButton.setName ("Use MAC Address");
    macButton.setTooltip (automaticTip);
    macButton.setHelpText (automaticTip);
    macButton.onClick = [this] { macClicked(); };
    macButton.setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (macButton);

    // Field holds references, so each row of the table below sets up the member label and editor
    // themselves rather than copies.
    struct Field
    {
        juce::Label& label;
        const char* labelText;
        juce::TextEditor& editor;
        const juce::String& text;
        const char* tooltip;
        const char* title;
    };

    const Field fields[] = {
        { ipLabel, "IP Address:", ipEditor, defaultIpAddress, "Enter the desired IP Address", "IP Address" },
        { macLabel, "MAC Address:", macEditor, defaultMacAddress, "Enter the desired MAC Address", "MAC Address" },
        { subnetMaskLabel, "Subnet Mask:", subnetMaskEditor, defaultSubnetMask, "Enter the desired Subnet Mask", "Subnet Mask" },
        { gatewayLabel, "Gateway:", gatewayEditor, defaultGateway, "Enter the desired Gateway", "Gateway" },
    };

    for (const auto& field : fields)
    {
        field.label.setText (field.labelText, juce::dontSendNotification);
        field.label.setFont (juce::Font (14.0f, juce::Font::bold));
        field.label.setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (field.label);

        // Until readHardwareParameters loads the unit's values, each editor shows its default
        // address.
        field.editor.setText (field.text, false);
        field.editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF3F4040));
        field.editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        field.editor.setTooltip (field.tooltip);
        field.editor.setTitle (field.title);
        field.editor.setHelpText (field.tooltip);
        addAndMakeVisible (field.editor);
    }

    titleLabel.setText ("Network", juce::dontSendNotification);
    titleLabel.setFont (juce::Font (16.0f, juce::Font::bold));
    addAndMakeVisible (titleLabel);

    setVisible (true);
}

NetworkSettings::~NetworkSettings()
{
    // The look-and-feel is detached here because textButtonLookAndFeel is declared after
    // applyButton, so it is destroyed first.
    applyButton.setLookAndFeel (nullptr);
}

void NetworkSettings::resized()
{
    // Rows are 39 px apart. Labels are 100 px wide at x 10, and editors start at x 120 and stop 20
    // px short of the right edge. At the width of 300 that SettingsTab gives, each editor is 160
    // px wide and Apply ends at x 280.
    const auto w = getWidth();
    dividerLine.setBounds (10, 0, w - 30, 1);
    titleLabel.setBounds (0, 10, w - 20, 30);
    // The rows run DHCP toggle, IP, subnet mask, gateway, then MAC toggle and MAC, which is not
    // the order the members are declared in.
    dhcpButton.setBounds (10, 40, w, 24);
    ipLabel.setBounds (10, 79, 100, 24);
    ipEditor.setBounds (120, 79, w - 140, 24);
    subnetMaskLabel.setBounds (10, 118, 100, 24);
    subnetMaskEditor.setBounds (120, 118, w - 140, 24);
    gatewayLabel.setBounds (10, 157, 100, 24);
    gatewayEditor.setBounds (120, 157, w - 140, 24);
    macButton.setBounds (10, 196, w, 24);
    macLabel.setBounds (10, 235, 100, 24);
    macEditor.setBounds (120, 235, w - 140, 24);
    applyButton.setBounds (200, 274, 80, 25);
}

void NetworkSettings::dhcpClicked()
{
    // onClick runs after the toggle has flipped, so this is already the new state.
    const auto on = dhcpButton.getToggleState();

    ipEditor.setText (on ? automatic : ipAddress, false);
    gatewayEditor.setText (on ? automatic : gateway, false);
    subnetMaskEditor.setText (on ? automatic : subnetMask, false);

    // The editors can be edited only while automatic mode is off.
    for (auto* editor : { &ipEditor, &gatewayEditor, &subnetMaskEditor })
        editor->setEnabled (! on);
}

void NetworkSettings::macClicked()
{
    const auto on = macButton.getToggleState();
    // The MAC row follows the same rule as the DHCP rows, on its own toggle.
    macEditor.setEnabled (! on);
    macEditor.setText (on ? automatic : macAddress, false);
}

void NetworkSettings::readHardwareParameters()
{
    const auto unit = remoteControl.getHardwareParameters().network;

    // This is compared before padding, because padding would turn "0:0:0:0:0:0" into
    // "00:00:00:00:00:00", which no longer matches.
    const auto automaticMac = unit.macAddress == defaultMacAddress;

    // Shown as the pairs Apply checks for, so the unit's own address can be sent back unchanged.
    ipAddress = unit.ipAddress;
    macAddress = automaticMac ? unit.macAddress : px3::NetworkLogic::macAddressInPairs (unit.macAddress);
    subnetMask = unit.subnetMask;
    gateway = unit.gateway;

    if (ipAddress == defaultIpAddress)
    {
        dhcpButton.setToggleState (true, juce::dontSendNotification);

        for (auto* editor : { &ipEditor, &gatewayEditor, &subnetMaskEditor })
        {
            editor->setText (automatic, false);
            editor->setEnabled (false);
        }
    }
    else
    {
        // Because there is no notification, dhcpClicked does not run, and the editors take the
        // unit's values directly.
        dhcpButton.setToggleState (false, juce::dontSendNotification);
        ipEditor.setText (ipAddress, false);
        subnetMaskEditor.setText (subnetMask, false);
        gatewayEditor.setText (gateway, false);
    }

    // The MAC row is decided separately, so DHCP and an automatic MAC address can differ.
    macButton.setToggleState (automaticMac, juce::dontSendNotification);
    macEditor.setText (automaticMac ? automatic : macAddress, false);
    macEditor.setEnabled (! automaticMac);
}

void NetworkSettings::setEnabled (bool enabled)
{
    // This is checked before the enabled state, so a new unit is read even while the panel stays
    // enabled. unitChanged records the device even while the panel is disabled.
    if (shown.unitChanged (deviceManager.getCurrentDevice()))
        readHardwareParameters();

    // Returning here leaves the controls untouched when the state matches the last call.
    if (! shown.enabledChanged (enabled))
        return;

    // Enabling everything also enables the editors that automatic mode had disabled. The
    // readHardwareParameters call below disables them again where the unit reports automatic
    // values.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &dhcpButton, &macButton, &ipEditor, &macEditor,
                                                                         &applyButton, &ipLabel, &macLabel, &titleLabel,
                                                                         &subnetMaskLabel, &subnetMaskEditor,
                                                                         &gatewayLabel, &gatewayEditor })
        c->setEnabled (enabled);

    // dividerLine is hidden here but is not in the enable list above, so the two lists need
    // separate updates when a control is added.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &dividerLine, &dhcpButton, &macButton, &ipEditor,
                                                                         &macEditor, &applyButton, &ipLabel, &macLabel,
                                                                         &subnetMaskLabel, &subnetMaskEditor,
                                                                         &gatewayLabel, &gatewayEditor, &titleLabel })
        c->setVisible (enabled);

    if (enabled)
        readHardwareParameters();
}

void NetworkSettings::buttonClicked (juce::Button* button)
{
    if (button == &applyButton)
        apply();
}

void NetworkSettings::apply()
{
    // The trimmed text is stored before it is checked, so a later DHCP toggle shows it even when a
    // check below fails.
    ipAddress = ipEditor.getText().trim();
    subnetMask = subnetMaskEditor.getText().trim();
    gateway = gatewayEditor.getText().trim();

    // The checks are skipped only when all three fields say "Automatic". If one is typed and the
    // others still say "Automatic", the check fails, since "Automatic" is no IP address.
    if (! (ipAddress == automatic && subnetMask == automatic && gateway == automatic))
    {
        struct Check
        {
            const juce::String& value;
            const char* title;
            const char* message;
        };

        const Check checks[] = {
            { ipAddress, "Invalid IP Address", "Please enter a valid IP address in the format XXX.XXX.XXX.XXX" },
            { subnetMask, "Invalid subnet mask", "Please enter a valid subnet mask in the format XXX.XXX.XXX.XXX" },
            { gateway, "Invalid gateway", "Please enter a valid gateway address in the format XXX.XXX.XXX.XXX" },
        };

        for (const auto& check : checks)
        {
            if (! px3::NetworkLogic::validateIpAddress (check.value))
            {
                alerts.showWarning (check.title, check.message);
                return;
            }
        }
    }

    // The MAC address is checked on its own, whatever the DHCP fields hold.
    macAddress = macEditor.getText().trim();

    if (macAddress != automatic && ! px3::NetworkLogic::validateMacAddress (macAddress))
    {
        alerts.showWarning ("Invalid MAC Address", "Please enter a valid MAC address in the format AA:BB:CC:DD:EE:FF");
        return;
    }

    // Automatic fields are sent as the text "Automatic" itself.
    remoteControl.setNetworkSettings ({ ipAddress, macAddress, subnetMask, gateway });
    // Discovery is switched on after every successful Apply, without reading SettingsTab's network
    // switch.
    remoteControl.getDiscovery().enableDiscovery (true);

    // Only after sending are automatic fields stored as the default addresses, matching what
    // readHardwareParameters stores for such a unit.
    if (ipAddress == automatic) ipAddress = defaultIpAddress;
    if (macAddress == automatic) macAddress = defaultMacAddress;
    if (subnetMask == automatic) subnetMask = defaultSubnetMask;
    if (gateway == automatic) gateway = defaultGateway;
}
