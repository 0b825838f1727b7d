/*
 * Keeps the top-bar unit selector in step with IDeviceManager and the display names in the global
 * settings. The constructor sets up the combo box, the connect button and two labels, runs
 * update() once, then listens to both sources so that every later change runs update() again. A
 * user's choice in the combo, or a click on the button, goes through connectToChosenDevice(),
 * which maps the shown name back to a serial number. update() sets everything with
 * dontSendNotification, so a refresh never starts a connection.
 */
#include "DeviceComboBoxManager.h"

#include "editor/EmbeddedDrawables.h"

DeviceComboBoxManager::DeviceComboBoxManager (IDeviceManager& devices, PluginState& state)
    : deviceManager (devices), pluginState (state)
{
    addAndMakeVisible (deviceCombo);
    deviceCombo.setLookAndFeel (&comboBoxLookAndFeel);
    deviceCombo.setJustificationType (juce::Justification::centred);
    deviceCombo.addListener (this);
    deviceCombo.setTextWhenNothingSelected ("Select Hardware");
    deviceCombo.getProperties().set (ComboBoxLookAndFeel::curveBottomLeft, true);
    deviceCombo.getProperties().set (ComboBoxLookAndFeel::curveTopLeft, true);
    deviceCombo.setTitle ("Hardware");
    deviceCombo.setTooltip ("Choose the hardware unit to control");
    deviceCombo.setHelpText (deviceCombo.getTooltip());

    juce::SharedResourcePointer<EmbeddedDrawables> drawings;
    const auto* arrows = drawings->get ("connection_arrows_svg");
    const auto* greenArrows = drawings->get ("connection_arrows_green_svg");

    addAndMakeVisible (connectButton);
    connectButton.setLookAndFeel (&connectButtonLookAndFeel);
    connectButton.setImages (arrows, arrows, greenArrows, greenArrows);
    connectButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    connectButton.addListener (this);
    connectButton.setTitle ("Connect or disconnect the hardware");
    connectButton.setTooltip ("Connect to the chosen hardware, or disconnect it");
    connectButton.setHelpText (connectButton.getTooltip());

    connectionTypeLabel.setColour (juce::Label::textColourId, juce::Colours::lime);
    addAndMakeVisible (connectionTypeLabel);
    connectionTypeLabel.setVisible (false);

    unavailableLabel.setColour (juce::Label::textColourId, juce::Colours::red);
    addChildComponent (unavailableLabel);

    // Filled before the listeners are added, so the selector is already right when the first
    // change notification arrives.
    update();
    deviceManager.addListener (*this);
    pluginState.getGlobalSettings().addListener (*this);
}

DeviceComboBoxManager::~DeviceComboBoxManager()
{
    pluginState.getGlobalSettings().removeListener (*this);
    deviceManager.removeListener (*this);
    // The look-and-feel members are declared after the controls that use them, so they are
    // destroyed first; clearing them here keeps each control from pointing at a destroyed
    // LookAndFeel.
    deviceCombo.setLookAndFeel (nullptr);
    connectButton.setLookAndFeel (nullptr);
}

void DeviceComboBoxManager::resized()
{
    deviceCombo.setBounds (0, 0, 200, 25);
    connectButton.setBounds (deviceCombo.getRight(), 0, 25, 25);
    // Fixed pixel layout: the type label sits 380 px right of the button, and the 200 px warning
    // label starts 10 px right of it, so the two never overlap.
    connectionTypeLabel.setBounds (connectButton.getRight() + 380, 0, 40, 25);
    unavailableLabel.setBounds (connectButton.getRight() + 10, 0, 200, 25);
}

void DeviceComboBoxManager::setConnectionTypeLabelText()
{
    const auto type = deviceManager.getConnectionType();

    // With ConnectionType::none the previous text stays; update() hides the label whenever no link
    // is open.
    if (type == ConnectionType::usb)
        connectionTypeLabel.setText ("USB", juce::dontSendNotification);
    else if (type == ConnectionType::network)
        connectionTypeLabel.setText ("NET", juce::dontSendNotification);
}

void DeviceComboBoxManager::update()
{
    const auto info = deviceManager.getCurrentHardwareInfo();
    // Linked means the current unit has an open link of a kind it actually offers: info.usb with
    // the HID link open, or info.network with the network link open.
    const auto linked = (info.usb && deviceManager.isHidConnected())
                     || (info.network && deviceManager.isNetworkConnected());

    connectButton.setToggleState (linked, juce::dontSendNotification);
    setConnectionTypeLabelText();
    connectionTypeLabel.setVisible (linked);

    auto& settings = pluginState.getGlobalSettings();
    std::vector<Item> items;

    // present is true when the unit is on USB or the network; inUse is any use other than
    // UnitUse::free.
    for (const auto& [key, device] : deviceManager.getAllDevices())
        items.push_back ({ settings.getAlternativeDeviceName (juce::String (key)), device.usb || device.network,
                           device.use != UnitUse::free });

    // Not every change touches the list: the items are only rebuilt when they changed.
    if (items != shownItems)
    {
        deviceCombo.clear (juce::dontSendNotification);

        // IDs start at 1 because ComboBox uses 0 for no selection, so the item at index n gets ID
        // n + 1.
        int itemId = 1;
        for (const auto& item : items)
            deviceCombo.addItem (item.text, itemId++);

        if (auto* menu = deviceCombo.getRootMenu())
        {
            size_t index = 0;
            // Menu items follow the order of items, so index pairs each menu item with its entry.
            // An in-use unit is drawn orange, an absent free one dimmed, and the rest keep the
            // default colour. For example, [present free, absent free, present in use] gives
            // default, dimmed, orange.
            for (juce::PopupMenu::MenuItemIterator it (*menu); it.next(); ++index)
                if (index < items.size() && (! items[index].present || items[index].inUse))
                    it.getItem().colour = items[index].inUse ? inUseColour : getDimmedColour();
        }

        shownItems = std::move (items);
    }

    const auto name = settings.getAlternativeDeviceName (deviceManager.getCurrentDevice());

    if (name.isNotEmpty())
    {
        if (deviceCombo.getText() != name)
            deviceCombo.setText (name, juce::dontSendNotification);

        if (deviceCombo.getSelectedId() == 0)
            deviceCombo.setSelectedId (1, juce::dontSendNotification);
    }
    else if (deviceCombo.getSelectedId() != 0 || deviceCombo.getText().isNotEmpty())
    {
        deviceCombo.setSelectedId (0, juce::dontSendNotification); // no current unit: nothing chosen
    }

    const auto missing = deviceManager.isCurrentDeviceMissing();
    // A unit counts as in use only while this instance has no link to it; when a unit is both
    // missing and in use, the label reads "Hardware In Use".
    const auto inUse = info.use != UnitUse::free && ! linked;
    deviceCombo.setColour (juce::ComboBox::textColourId, missing ? getDimmedColour() : itemColour);
    unavailableLabel.setText (inUse ? "Hardware In Use" : "Hardware Not Found", juce::dontSendNotification);
    unavailableLabel.setColour (juce::Label::textColourId, inUse ? inUseColour : juce::Colours::red);
    unavailableLabel.setVisible (missing || inUse);
}

void DeviceComboBoxManager::connectToChosenDevice()
{
    // The combo shows display names, so the settings map the chosen name back to the serial number
    // the device manager connects by.
    const auto serialNumber = pluginState.getGlobalSettings().getSerialNumber (deviceCombo.getText());
    if (deviceManager.connectToDevice (serialNumber))
        return;

    // Only a refusal because another program drives the unit gets a message; other failures show
    // no message here.
    if (deviceManager.getCurrentHardwareInfo().use == UnitUse::anotherProgram)
        alerts.showWarning ("Hardware In Use",
                            "Pellaro PX3 Control in another program is connected to this unit, and a unit "
                            "takes its settings from one place only.\n\nDisconnect it there, or close that "
                            "program, to connect it here. It connects here by itself once it is free.");
}

void DeviceComboBoxManager::comboBoxChanged (juce::ComboBox* box)
{
    // Only user choices arrive here, since update() changes the combo with dontSendNotification.
    if (box == &deviceCombo)
        connectToChosenDevice();
}

void DeviceComboBoxManager::buttonClicked (juce::Button* button)
{
    if (button != &connectButton)
        return;

    // The button toggles: any open link is closed, otherwise the chosen unit is connected.
    if (deviceManager.getConnectionType() != ConnectionType::none)
        deviceManager.closeDevices();
    else
        connectToChosenDevice();
}
