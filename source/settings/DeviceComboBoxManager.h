#pragma once

#include "editor/AccessibleComboBox.h"
#include "editor/AlertBoxes.h"
#include "editor/lookandfeel/ComboBoxLookAndFeel.h"
#include "editor/lookandfeel/ConnectButtonLookAndFeel.h"

#include "state/PluginState.h"
#include "devices/IDeviceManager.h"

// The unit selector in the window's top bar: the known units by display name, a connect and
// disconnect button, the kind of the open link ("USB" or "NET"), and "Hardware Not Found" when
// the chosen unit cannot be reached, or "Hardware In Use" while another instance drives it.
// Choosing a unit connects to it at once, taking it over from another instance of this program;
// one that another program drives is refused with a message.
class DeviceComboBoxManager : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener,
                              private IDeviceManager::Listener,
                              private GlobalSettings::Listener
{
public:
    DeviceComboBoxManager (IDeviceManager& deviceManager, PluginState& pluginState);
    ~DeviceComboBoxManager() override;

    // Refreshes the selector from the device manager; it runs whenever the device manager or the
    // units' custom names change. Only what changed is touched, so an idle window does not repaint.
    void update();

    void setConnectionTypeLabelText();

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& getDeviceCombo() { return deviceCombo; }
    juce::Button& getConnectButton() { return connectButton; }
    juce::Label& getConnectionTypeLabel() { return connectionTypeLabel; }
    juce::Label& getUnavailableLabel() { return unavailableLabel; }
    juce::Colour getDimmedColour() const { return itemColour.darker (dimAmount); }

private:
    struct Item
    {
        juce::String text;
        bool present;
        bool inUse;
        bool operator== (const Item& other) const { return text == other.text && present == other.present && inUse == other.inUse; }
    };

    void connectToChosenDevice();
    void devicesChanged() override { update(); }
    void unitNamesChanged() override { update(); }

    AccessibleComboBox deviceCombo { "device" };
    juce::DrawableButton connectButton { "connectButton", juce::DrawableButton::ImageOnButtonBackground };
    ConnectButtonLookAndFeel connectButtonLookAndFeel;
    juce::Label connectionTypeLabel { "connectionType", "USB" };
    juce::Label unavailableLabel { "unavailableLabel", "Hardware Not Found" }; // or "Hardware In Use"
    float dimAmount = 0.6f;
    juce::Colour itemColour = juce::Colours::white;
    const juce::Colour inUseColour = juce::Colours::orange;
    ComboBoxLookAndFeel comboBoxLookAndFeel;
    IDeviceManager& deviceManager;
    PluginState& pluginState;
    std::vector<Item> shownItems;
    AlertBoxes alerts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceComboBoxManager)
};
