#pragma once

#include "LabeledSlider.h"
#include "UnitPanelState.h"

#include "editor/AlertBoxes.h"
#include "editor/lookandfeel/TextButtonLookAndFeel.h"

#include "state/PluginState.h"
#include "devices/IDeviceManager.h"
#include "hardware/IRemoteControl.h"

// The "Connected Hardware" panel of the settings page: the connected unit's brightness, the
// button that puts back the settings the unit had when the plug-in connected, and the unit's
// custom name, kept in the computer's settings file.
class HardwareSettings : public juce::Component,
                         public juce::Button::Listener,
                         public juce::Slider::Listener
{
public:
    HardwareSettings (IRemoteControl& remoteControl, PluginState& pluginState, IDeviceManager& deviceManager);
    ~HardwareSettings() override;

    // Enables the unit's controls, or disables them and shows the connection hint instead; reads
    // the unit's values again when enabled or when the current unit has changed. Called once a
    // second. (Hides juce::Component::setEnabled on purpose: the panel itself stays enabled.)
    void setEnabled (bool enabled);

    void readHardwareParameters();

    // The six controls that only make sense with a unit connected, for the settings tab to show or hide.
    void setUnitControlsVisible (bool visible);

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    // The unit's brightness runs from 0 to 255, the slider's from 1 to 100 %. Multiplying before
    // dividing keeps whole percentages exact, so that 100 % is the unit's full 255 (through 2.55,
    // 100 % comes to 254.999...).
    static double unitBrightnessOf (double percent) { return percent * 255.0 / 100.0; }
    static double percentOf (int unitBrightness) { return unitBrightness * 100.0 / 255.0; }

private:
    friend struct HardwareSettingsProbe; // tests reach the controls

    void applyCustomName();

    UnitPanelState shown;
    juce::TextEditor customNameEditor;
    juce::TextButton applyButton { "Apply" };
    TextButtonLookAndFeel textButtonLookAndFeel;
    IRemoteControl& remoteControl;
    juce::Label pleaseConnectLabel;
    juce::Label connectedHardwareLabel;
    juce::Label restoreLabel;
    LabeledSlider brightness { "Brightness" };
    PluginState& pluginState;
    juce::DrawableButton restoreButton { "restore", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    IDeviceManager& deviceManager;
    AlertBoxes alerts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareSettings)
};
