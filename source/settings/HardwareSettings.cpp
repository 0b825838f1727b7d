/*
 * Shows the hardware controls for the connected unit: front-panel brightness, a restore of the
 * settings read earlier from a unit, and a custom display name. Slider moves and restore clicks go
 * straight to IRemoteControl. The name goes to the global settings, which refuse duplicates, and
 * the settings are then saved. setEnabled() gates every control and re-reads the unit's values
 * when the current device changes or the controls are enabled; it loads them without notification,
 * so reading never writes back to the unit.
 */
#include "HardwareSettings.h"

#include "editor/EmbeddedDrawables.h"

HardwareSettings::HardwareSettings (IRemoteControl& remote, PluginState& state, IDeviceManager& devices)
    : remoteControl (remote), pluginState (state), deviceManager (devices)
{
    connectedHardwareLabel.setText ("Connected Hardware", juce::dontSendNotification);
    connectedHardwareLabel.setFont (juce::Font (16.0f, juce::Font::bold));
    addAndMakeVisible (connectedHardwareLabel);

    pleaseConnectLabel.setText ("Please connect to device to change hardware settings.", juce::dontSendNotification);
    pleaseConnectLabel.setFont (juce::Font (16.0f, juce::Font::italic));
    addAndMakeVisible (pleaseConnectLabel);

    auto& slider = brightness.slider;
    // The slider works in whole percent from 1 to 100; 50 shows until readHardwareParameters()
    // loads the unit's value.
    slider.setRange (1.0, 100.0, 1.0);
    slider.setValue (50.0, juce::dontSendNotification);
    slider.setTextValueSuffix (" %");
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xFF7F7F7F));
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xFF3F4040));
    slider.setTitle ("Front panel brightness");
    slider.setWantsKeyboardFocus (true);
    slider.addListener (this);
    addAndMakeVisible (brightness);

    addAndMakeVisible (restoreButton);
    restoreButton.setButtonText ({});
    restoreButton.setLookAndFeel (&textButtonLookAndFeel);
    juce::SharedResourcePointer<EmbeddedDrawables> drawings;
    if (const auto* image = drawings->get ("reset_arrow_svg"))
        restoreButton.setImages (image);
    restoreButton.addListener (this);
    restoreButton.setTitle ("Restore Previous Hardware State");

    restoreLabel.setText ("Restore Previous Hardware State", juce::dontSendNotification);
    addAndMakeVisible (restoreLabel);

    addAndMakeVisible (customNameEditor);
    customNameEditor.setTextToShowWhenEmpty ("Custom Name", juce::Colours::grey);
    customNameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF3F4040));
    customNameEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    // At most 30 characters; the empty set of allowed characters means any character is accepted,
    // and the editor takes ownership of the filter.
    customNameEditor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (30, {}), true);
    customNameEditor.setTitle ("Custom name of the connected hardware");

    applyButton.addListener (this);
    applyButton.setLookAndFeel (&textButtonLookAndFeel);
    applyButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    applyButton.setTitle ("Apply custom name");
    addAndMakeVisible (applyButton);

    setEnabled (false);
}

HardwareSettings::~HardwareSettings()
{
    applyButton.setLookAndFeel (nullptr);
    restoreButton.setLookAndFeel (nullptr);
}

void HardwareSettings::resized()
{
    const auto w = getWidth();
    connectedHardwareLabel.setBounds (0, 5, w - 20, 30);
    pleaseConnectLabel.setBounds (0, 5, w, 30);
    brightness.setBounds (0, 35, w - 20, 30);
    restoreButton.setBounds (10, 70, 25, 25);
    restoreLabel.setBounds (40, 70, 200, 25);
    customNameEditor.setBounds (10, 105, w - 100, 24);
    applyButton.setBounds (w - 90, 105, 70, 25);
}

void HardwareSettings::readHardwareParameters()
{
    const auto unitBrightness = remoteControl.getHardwareParameters().brightness;
    // dontSendNotification keeps the load from reaching sliderValueChanged() and sending the value
    // straight back to the unit.
    brightness.slider.setValue (percentOf (unitBrightness), juce::dontSendNotification);
    // Clearing the name field means a name that was typed but not applied never carries over to
    // another unit.
    customNameEditor.setText ({}, true);
}

void HardwareSettings::setEnabled (bool enabled)
{
    // A change of unit re-reads its values even when the enabled state stays the same, which is
    // why this check comes before the early return below.
    if (shown.unitChanged (deviceManager.getCurrentDevice()))
        readHardwareParameters();

    if (! shown.enabledChanged (enabled))
        return;

    for (juce::Component* c : std::initializer_list<juce::Component*> { &connectedHardwareLabel, &brightness.slider,
                                                                         &brightness.label, &restoreButton,
                                                                         &restoreLabel, &customNameEditor, &applyButton })
        c->setEnabled (enabled);

    // The connect hint shows only while the controls are disabled.
    pleaseConnectLabel.setVisible (! enabled);

    if (enabled)
        readHardwareParameters();
}

void HardwareSettings::setUnitControlsVisible (bool visible)
{
    // The whole brightness row, label included, is hidden here; the connect hint is not in this
    // list and keeps its own visibility.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &connectedHardwareLabel, &brightness,
                                                                         &restoreButton, &restoreLabel,
                                                                         &customNameEditor, &applyButton })
        c->setVisible (visible);
}

void HardwareSettings::sliderValueChanged (juce::Slider* slider)
{
    // This fires for each user step of the slider, and each step sends one brightness change to
    // the unit.
    if (slider == &brightness.slider)
        remoteControl.setBrightness (unitBrightnessOf (slider->getValue()));
}

void HardwareSettings::buttonClicked (juce::Button* button)
{
    if (button == &restoreButton)
    {
        // Without state read from a unit there is nothing to restore, so the user is told so
        // instead.
        if (! remoteControl.hasPulledState())
        {
            alerts.showWarning ("Nothing to Restore", "No earlier settings have been read from a Pellaro PX3, "
                                                      "so there is nothing to restore.");
            return;
        }

        remoteControl.restorePulledState();
    }
    else if (button == &applyButton)
        applyCustomName();
}

void HardwareSettings::applyCustomName()
{
    auto& settings = pluginState.getGlobalSettings();
    const auto name = customNameEditor.getText();

    // nameUnit() refuses a name that another unit already has, and nothing is saved then.
    if (! settings.nameUnit (deviceManager.getCurrentDevice(), name))
    {
        alerts.showWarning ("Custom Name Error", "Devices should have unique custom names - '" + name
                                                     + "' name already exists. Please choose a different name.");
        return;
    }

    // Saving runs only after the name was accepted; a failed write names the settings directory in
    // the warning.
    if (! settings.save())
        alerts.showWarning ("Settings Not Saved", "The settings file could not be written to "
                                                      + settings.getDirectory().getFullPathName() + ".");
}
