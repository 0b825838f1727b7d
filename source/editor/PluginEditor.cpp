#include "PluginEditor.h"

#include "EmbeddedDrawables.h"
#include "lookandfeel/Palette.h"

namespace
{
// infoColour tints the normal status text; outlineColour draws the tab outline and the footer
// rule.
const juce::Colour infoColour (0xFF7F7F7F);
const juce::Colour outlineColour (0xFF3F4040);
const juce::Colour backgroundColour (0xFF2B2B2B);

// Body of the about box shown by showAbout.
const char* const aboutText =
    "The Pellaro PX3 Control software gives you the ability to save and recall settings to the Pellaro PX3 "
    "hardware connected by USB or Network.\n\n"
    "Insert the plug-in on any track of your session: it does not process audio, the signal passes through "
    "unaltered. Every control of the hardware is a parameter of the plug-in, so your host saves the settings "
    "with the session and can automate them.\n\n"
    "A standalone version of the control software is included as well. It reaches the hardware over USB or "
    "the network in the same way, without a host.\n\n"
    "For manuals, firmware and support, visit www.velmora-audio.com";

// Resource names of a mode button's two pictures: dark for its normal state, bright for its
// toggled-on state.
struct ModeImages
{
    const char* dark;
    const char* bright;
};
} // namespace

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (juce::AudioProcessor& owner,
                                                                  juce::AudioProcessorValueTreeState& stateToUse,
                                                                  IRemoteControl& remote, ParameterGenerator& generator,
                                                                  IDeviceManager& devices, PluginState& pluginState)
    : juce::AudioProcessorEditor (owner),
      state (stateToUse),
      parameterGenerator (generator),
      eqPage (stateToUse),
      remoteControl (remote),
      deviceManager (devices),
      deviceSelector (devices, pluginState),
      tabs (juce::TabbedButtonBar::TabsAtTop, remote.getDiscovery()),
      leftPresetPanel (stateToUse, "left", generator),
      rightPresetPanel (stateToUse, "right", generator),
      modeController (stateToUse),
      settingsTab (remote, pluginState, devices),
      compareBar (pluginState.getCompareSlots(), remote)
{
    statusLabel.setText ("Info: ", juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, infoColour);
    statusLabel.setJustificationType (juce::Justification::left);
    statusLabel.setFont (juce::Font (16.0f, juce::Font::plain));
    statusLabel.setTitle ("Status");
    addAndMakeVisible (statusLabel);

    // The window keeps one logical size; the scale selector changes the desktop's global scale
    // factor instead (see comboBoxChanged).
    setSize (width, height);

    // For each channel, resetAttachments runs last, after the divider, knobs, buttons and switches
    // have been added.
    for (auto* channel : { &eqPage.getLeftChannel(), &eqPage.getRightChannel() })
    {
        channel->addFilterDivider (*channel);
        channel->getKnobSection().addKnobsAndLabels (*channel);
        channel->addButtons (*channel, *this, *channel);
        channel->addSwitches (*channel, *this, *channel);
        channel->resetAttachments();
    }

    for (auto* panel : { &leftPresetPanel, &rightPresetPanel })
    {
        panel->setRemoteControl (&remoteControl);
        panel->addPresetSection (this);
        panel->addPresetComboBox (panel->getPresetList());
    }

    // A rename in either panel is passed to the other panel's followRename with the old and the
    // new name.
    leftPresetPanel.onPresetRenamed = [this] (auto& oldName, auto& newName) { rightPresetPanel.followRename (oldName, newName); };
    rightPresetPanel.onPresetRenamed = [this] (auto& oldName, auto& newName) { leftPresetPanel.followRename (oldName, newName); };

    const ModeImages modeImages[] = { { "dual_mono_button_dark_svg", "dual_mono_button_svg" },
                                      { "stereo_button_dark_svg", "stereo_button_svg" },
                                      { "mid_button_dark_svg", "mid_button_svg" } };

    // Modes 0 to 2 are exactly the ones getButtonForMode knows, so the dereference below never
    // meets its nullptr.
    for (int mode = 0; mode < 3; ++mode)
    {
        auto& button = *modeController.getButtonForMode (mode);
        addAndMakeVisible (button);
        button.setLookAndFeel (&modeController.textButtonLookAndFeel);
        button.addListener (this);
        button.setClickingTogglesState (true);

        // The dark picture is the normal image and the bright one the toggled-on image; the hover,
        // pressed and disabled images are left empty.
        button.setImages (drawings->get (modeImages[mode].dark), nullptr, nullptr, nullptr, drawings->get (modeImages[mode].bright));
        // A shared radio group keeps one mode button on: turning one on turns the other two off.
        button.setRadioGroupId (1001);
    }

    addAndMakeVisible (deviceSelector);

    addAndMakeVisible (scalingSelector);
    scalingSelector.setLookAndFeel (&comboBoxLookAndFeel);
    scalingSelector.setJustificationType (juce::Justification::centred);
    scalingSelector.addListener (this);
    // Item ids start at 1, so id 4 below is "100%".
    scalingSelector.addItemList ({ "70%", "80%", "90%", "100%", "110%", "120%", "130%", "140%", "150%" }, 1);
    // Sent asynchronously, so comboBoxChanged applies the 100% scale after the constructor has
    // finished.
    scalingSelector.setSelectedId (4, juce::sendNotificationAsync);
    for (const auto* corner : { &ComboBoxLookAndFeel::curveBottomLeft, &ComboBoxLookAndFeel::curveBottomRight,
                                &ComboBoxLookAndFeel::curveTopLeft, &ComboBoxLookAndFeel::curveTopRight })
        scalingSelector.getProperties().set (*corner, true);
    scalingSelector.setTitle ("Window size");
    scalingSelector.setTooltip ("Scale the window");
    scalingSelector.setHelpText (scalingSelector.getTooltip());

    const auto* logo = drawings->get ("logo_svg");
    // The logo serves the normal, hover and both toggled-on states.
    aboutButton.setImages (logo, logo, nullptr, nullptr, logo, logo);
    aboutButton.setLookAndFeel (&buttonLookAndFeel);
    aboutButton.addListener (this);
    aboutButton.setClickingTogglesState (false);
    aboutButton.setTitle ("About Pellaro PX3 Control");
    addAndMakeVisible (aboutButton);

    addAndMakeVisible (tabs);
    tabs.setOutline (0);
    tabs.setLookAndFeel (&tabLookAndFeel);
    tabs.getTabbedButtonBar().setColour (juce::TabbedButtonBar::tabOutlineColourId, outlineColour);
    // false means the tabs do not delete the pages, which are members of this window.
    tabs.addTab ("VizizeruZI", backgroundColour, &eqPage, false);
    tabs.addTab ("Settings", backgroundColour, &settingsTab, false);

    addAndMakeVisible (leftPresetPanel);
    addAndMakeVisible (rightPresetPanel);
    addAndMakeVisible (modeController);
    addAndMakeVisible (compareBar);

    // Built on the message thread: the view takes the stored mode now rather than a message
    // later, so the first paint already shows it.
    state.addParameterListener ("mode", this);
    // The raw value holds the mode index as a float; the cast truncates it to 0, 1 or 2.
    showMode ((int) state.getRawParameterValue ("mode")->load());

    // Polls the connection once a second; see timerCallback.
    startTimer (1000);
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    // The listener is removed first so no new mode change is queued for this window while it is
    // destroyed; changes already queued are dropped by the SafePointer in parameterChanged.
    state.removeParameterListener ("mode", this);
    stopTimer();

    // The pages are members of this window, not of the tab component: take them out first.
    tabs.clearTabs();
}

void AudioPluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (16.0f, juce::Font::plain));
    g.fillAll (backgroundColour);
    g.setColour (outlineColour);
    // A one-pixel rule 36 pixels above the bottom marks off the footer, where the status line and
    // the scale selector sit.
    g.drawLine (0.0f, (float) (height - 36), (float) width, (float) (height - 36), 1.0f);
}

void AudioPluginAudioProcessorEditor::resized()
{
    eqPage.getTitleSection().setBounds (0, 10, 1100, 30);

    eqPage.getLeftChannel().resizeChannel (0);
    eqPage.getLeftChannel().setBounds (0, 50, 550, 630);
    eqPage.getRightChannel().resizeChannel (0);
    eqPage.getRightChannel().setBounds (550, 50, 550, 630);

    aboutButton.setBounds (25, 0, 80, 75);
    deviceSelector.setBounds (450, 5, 640, 25);
    leftPresetPanel.setBounds (135, 42, 304, 25);
    rightPresetPanel.setBounds (685, 42, 304, 25);
    modeController.dualMonoButton.setBounds (499, 42, 40, 25);
    modeController.stereoButton.setBounds (541, 42, 40, 25);
    modeController.midSideButton.setBounds (583, 42, 40, 25);
    // In the header's free corner right of the right preset bar, flush with the unit selector bar.
    compareBar.setBounds (deviceSelector.getRight() - CompareBar::width, 42, CompareBar::width, CompareBar::height);
    // The tabs span y 80 down to height - 40, which leaves the footer below the rule drawn in
    // paint.
    tabs.setBounds (0, 80, width, height - 120);
    // Bottom-right corner: 85 pixels in from the right edge, with a 5-pixel margin below.
    scalingSelector.setBounds (width - 85, height - 30, 80, 25);
    statusLabel.setBounds (2, height - 33, 800, 30);
}

void AudioPluginAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Each panel's save button is handled here, and each save receives the other panel's preset
    // list.
    if (button == &leftPresetPanel.getSaveButton())
        leftPresetPanel.savePreset (rightPresetPanel.getPresetList());
    else if (button == &rightPresetPanel.getSaveButton())
        rightPresetPanel.savePreset (leftPresetPanel.getPresetList());
    else if (const auto mode = modeController.getModeOfButton (button); mode >= 0)
        modeButtonClicked (*button, mode);
    else if (button == &aboutButton)
        showAbout();
}

void AudioPluginAudioProcessorEditor::modeButtonClicked (juce::Button& button, int mode)
{
    // on is false when this runs for a button being switched off; only a button turning on sets
    // the mode.
    const auto on = button.getToggleState();

    if (on)
        modeController.setValue ((float) mode);

    // Example: Stereo (1) turning on disables the right channel, Dual Mono or Mid Side enables it,
    // and Stereo turning off changes nothing here.
    if (mode != 1)
        eqPage.enableRightChannel();
    else if (on)
        eqPage.disableRightChannel();

    // This copy runs after every mode-button click, on or off, whatever the mode.
    ParameterGenerator::copyLeftChannelToRight (state);
}

void AudioPluginAudioProcessorEditor::showAbout()
{
    // JucePlugin_VersionString is a string literal, so it joins the title literal at compile time.
    alerts.show (juce::MessageBoxIconType::NoIcon, "Pellaro PX3 Control " JucePlugin_VersionString, aboutText, { "OK" });
}

void AudioPluginAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &scalingSelector)
        return;

    // Takes the number before the percent sign, so "120%" gives 120 and a scale factor of 1.2.
    const auto percent = scalingSelector.getText().upToFirstOccurrenceOf ("%", false, false).getFloatValue();
    // Text with no leading number parses as 0 and is ignored.
    if (percent <= 0.0f)
        return;

    juce::Desktop::getInstance().setGlobalScaleFactor (percent / 100.0f);
    setSize (width, height);
}

void AudioPluginAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID != "mode")
        return;

    // Any thread may change the mode; the view follows on the message thread, if still open.
    const auto mode = (int) newValue;
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<AudioPluginAudioProcessorEditor> (this), mode] {
        if (safeThis != nullptr)
            safeThis->showMode (mode);
    });
}

void AudioPluginAudioProcessorEditor::showMode (int mode)
{
    auto* button = modeController.getButtonForMode (mode);
    // An index outside 0 to 2 leaves the view unchanged.
    if (button == nullptr)
        return;

    if (! button->getToggleState())
        button->setToggleState (true, juce::dontSendNotification);

    if (mode == 1)
        eqPage.disableRightChannel();
    else
        eqPage.enableRightChannel();

    // The channel titles are also switched to match the mode.
    eqPage.getTitleSection().showTitlesOfMode (mode);
}

// A version of 0.0.0 gives the plain message with no number. Otherwise only major 1 with minor 0
// counts as compatible: 1.0.7 shows its version as info, while 1.1.0 or 2.0.0 gives the warning.
juce::String AudioPluginAudioProcessorEditor::firmwareMessage (const FirmwareVersion& version)
{
    if (version.major == 0 && version.minor == 0 && version.patch == 0)
        return "Info: Connected to Pellaro PX3";

    if (version.major == 1 && version.minor == 0)
        return "Info: Connected to Pellaro PX3 version: " + version.toString();

    return "Warning: Connected to Pellaro PX3 version: " + version.toString()
         + " (Incompatible!), update firmware/software version!";
}

// Causes are checked in order: a takeover by another instance, then another user of the unit, then
// why opening over USB failed. The first cause found decides the message.
juce::String AudioPluginAudioProcessorEditor::disconnectedMessage()
{
    if (deviceManager.wasTakenOver())
        return "Info: Disconnected: another instance of Pellaro PX3 Control took this unit over";

    const auto info = deviceManager.getCurrentHardwareInfo();

    switch (info.use)
    {
        case UnitUse::anotherInstance: return "Info: Not connected: another instance of Pellaro PX3 Control uses this unit";
        case UnitUse::anotherProgram: return "Info: Not connected: Pellaro PX3 Control in another program uses this unit";
        case UnitUse::free: break;
    }

    // Reached only when the unit is free.
    switch (info.openFailure)
    {
        case UsbOpenFailure::noPermission: return noPermissionMessage;
        case UsbOpenFailure::busy: return "Info: Not connected: the unit is busy in another program";
        case UsbOpenFailure::other: return "Info: Not connected: the unit could not be opened";
        case UsbOpenFailure::none: break;
    }

    return "Info: Disconnected";
}

// Uses the same compatibility test as firmwareMessage: those versions show in the info colour, and
// any other version turns the line red.
void AudioPluginAudioProcessorEditor::showFirmwareMessage()
{
    const auto version = remoteControl.getFirmwareVersion();
    const auto compatible = (version.major == 0 && version.minor == 0 && version.patch == 0)
                         || (version.major == 1 && version.minor == 0);

    statusLabel.setColour (juce::Label::textColourId, compatible ? infoColour : juce::Colours::red);
    statusLabel.setText (firmwareMessage (version), juce::dontSendNotification);
}

// USB comes first: while the HID device is open, the network state is not checked at all.
void AudioPluginAudioProcessorEditor::timerCallback()
{
    if (remoteControl.isHidOpen())
    {
        showFirmwareMessage();
        settingsTab.setEnabledUsbView (true);
    }
    else if (remoteControl.isNetworkConnected())
    {
        if (remoteControl.isNetworkUnitResponding())
        {
            showFirmwareMessage();
        }
        else
        {
            // A network connection whose unit does not answer shows in orange, with its own
            // message.
            statusLabel.setColour (juce::Label::textColourId, juce::Colours::orange);
            statusLabel.setText (notRespondingMessage, juce::dontSendNotification);
        }
        // The network view is enabled whether or not the unit answers.
        settingsTab.setEnabledNetworkView();
    }
    else
    {
        statusLabel.setColour (juce::Label::textColourId, infoColour);
        statusLabel.setText (disconnectedMessage(), juce::dontSendNotification);
        settingsTab.setEnabledUsbView (false);
    }
}
