/*
 * Each probe wraps a settings panel by reference and hands out its editors, toggles, slider,
 * labels and buttons, so tests can type into them, click them and read them back. A probe holds
 * only a reference, so the panel must outlive it.
 */
#pragma once

#include "settings/HardwareSettings.h"
#include "settings/NetworkSettings.h"

// Reach the private controls of the panels by their members.
struct NetworkSettingsProbe
{
    NetworkSettings& p;
    juce::TextEditor& ip() { return p.ipEditor; }
    juce::TextEditor& mask() { return p.subnetMaskEditor; }
    juce::TextEditor& gateway() { return p.gatewayEditor; }
    juce::TextEditor& mac() { return p.macEditor; }
    juce::ToggleButton& dhcp() { return p.dhcpButton; }
    juce::ToggleButton& macAuto() { return p.macButton; }
    juce::Button& apply() { return p.applyButton; }
};

struct HardwareSettingsProbe
{
    HardwareSettings& p;
    // The brightness control is reached through the slider inside it.
    juce::Slider& brightness() { return p.brightness.slider; }
    juce::TextEditor& name() { return p.customNameEditor; }
    juce::Button& apply() { return p.applyButton; }
    juce::Button& restore() { return p.restoreButton; }
    juce::Label& hint() { return p.pleaseConnectLabel; }
    juce::Label& title() { return p.connectedHardwareLabel; }
};
