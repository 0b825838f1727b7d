/*
 * Declares the plug-in's editor window. It reacts to its own buttons, combo boxes and
 * parameter-tree values through the JUCE listener bases, and runs a timer. The parameter tree,
 * parameter generator, remote control and device manager are held by reference, so they must
 * outlive the window. The pages, preset bars, selectors and look-and-feels are members: they are
 * built in declaration order and destroyed in reverse order. The getters hand these members out so
 * that tests can click and read them directly.
 */
#pragma once

#include "AccessibleComboBox.h"
#include "AlertBoxes.h"
#include "CompareBar.h"
#include "EmbeddedDrawables.h"
#include "HoverTooltips.h"
#include "ModeController.h"
#include "PresetPanel.h"
#include "VizizeruZiPanel.h"
#include "lookandfeel/ButtonLookAndFeel.h"
#include "lookandfeel/ComboBoxLookAndFeel.h"
#include "lookandfeel/ConnectButtonLookAndFeel.h"
#include "lookandfeel/TabLookAndFeel.h"
#include "lookandfeel/TextButtonLookAndFeel.h"

#include "settings/CustomTabbedComponent.h"
#include "settings/DeviceComboBoxManager.h"
#include "settings/SettingsTab.h"

#include "parameters/ParameterGenerator.h"
#include "state/PluginState.h"

// The plug-in window: a header with the about button, the unit selector, both preset bars, the
// channel-mode buttons and the A/B comparison; the EQ and settings pages; and a status line with
// the window scaling.
// It shows the processor's objects and owns none of them.
class AudioPluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                        public juce::Button::Listener,
                                        public juce::ComboBox::Listener,
                                        public juce::AudioProcessorValueTreeState::Listener,
                                        public juce::Timer
{
public:
    // Everything is taken by reference. pluginState is only passed in here, because no member of
    // this class stores it.
    AudioPluginAudioProcessorEditor (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                                     IRemoteControl& remoteControl, ParameterGenerator& generator,
                                     IDeviceManager& deviceManager, PluginState& pluginState);
    ~AudioPluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    // The value tree calls this for every parameter the window is registered with, and JUCE may
    // call it from a thread other than the message thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    // The status line's texts.
    static juce::String firmwareMessage (const FirmwareVersion& version);
    // A fixed status-line text for a unit that does not answer.
    static inline const juce::String notRespondingMessage { "Info: Not responding: Pellaro PX3 does not answer on the network" };
    // Joined once, when statics are initialised, around udevRuleFileName.
    static inline const juce::String noPermissionMessage { juce::String ("Info: Not connected: no permission to open the unit (install ")
                                                           + udevRuleFileName + ", see the README)" };

    // The unscaled window size in pixels. The width and height members copy these values.
    static constexpr int baseWidth = 1110;
    static constexpr int baseHeight = 680;

    // For tests and tools that drive the window as a user would.
    VizizeruZiPanel& getEqPage() { return eqPage; }
    SettingsTab& getSettingsTab() { return settingsTab; }
    // true gives the left channel's bar and false gives the right channel's bar.
    PresetPanel& getPresetPanel (bool left) { return left ? leftPresetPanel : rightPresetPanel; }
    ModeController& getModeController() { return modeController; }
    CompareBar& getCompareBar() { return compareBar; }
    DeviceComboBoxManager& getDeviceSelector() { return deviceSelector; }
    juce::ComboBox& getScalingSelector() { return scalingSelector; }
    juce::Button& getAboutButton() { return aboutButton; }
    juce::Label& getStatusLabel() { return statusLabel; }
    CustomTabbedComponent& getTabs() { return tabs; }

private:
    void modeButtonClicked (juce::Button& button, int mode);
    void showMode (int mode);
    void showFirmwareMessage();
    juce::String disconnectedMessage();
    void showAbout();

    juce::AudioProcessorValueTreeState& state;
    ParameterGenerator& parameterGenerator;
    juce::SharedResourcePointer<EmbeddedDrawables> drawings; // before every part that shows them
    VizizeruZiPanel eqPage;
    ButtonLookAndFeel buttonLookAndFeel;
    TextButtonLookAndFeel textButtonLookAndFeel;
    ConnectButtonLookAndFeel connectButtonLookAndFeel;
    ComboBoxLookAndFeel comboBoxLookAndFeel;
    IRemoteControl& remoteControl;
    IDeviceManager& deviceManager;
    DeviceComboBoxManager deviceSelector;
    AccessibleComboBox scalingSelector { "scaling" };
    juce::DrawableButton aboutButton { "settingsButton", juce::DrawableButton::ImageFitted };
    juce::Label statusLabel { "info" };
    TabLookAndFeel tabLookAndFeel;
    CustomTabbedComponent tabs;
    PresetPanel leftPresetPanel;
    PresetPanel rightPresetPanel;
    ModeController modeController;
    SettingsTab settingsTab;
    CompareBar compareBar;
    // These are const, so they keep the base size for the window's whole life.
    const int width = baseWidth;
    const int height = baseHeight;
    // It is handed the window itself. Because it is declared after every control, it is built
    // after them and destroyed before them.
    HoverTooltips tooltips { *this };
    AlertBoxes alerts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessorEditor)
};
