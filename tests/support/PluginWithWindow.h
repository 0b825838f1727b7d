#pragma once

// A whole plug-in instance with its window open, as a host holds them: the real processor with its
// hardware link and device manager, and the editor it creates. Everything is built and destroyed
// on the message thread; the instance's own timers run as they do in a host, so the window is
// watched rather than driven.
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "UnitModel.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <map>

namespace px3test
{
// Longest wait for something the instance does on its own within a second or two (a detection
// tick, a refresh, a discovery answer); generous because sanitizers slow everything down.
constexpr std::chrono::seconds instancePatience { 30 };

// Writes the computer's settings file that every instance reads when it is created.
inline void writeComputerSettings (bool networkOn, const std::map<juce::String, juce::String>& customNames = {})
{
    // From the defaults, whatever an earlier test left.
    GlobalSettings().getDirectory().getChildFile ("settings.xml").deleteFile();

    GlobalSettings settings;
    settings.setNetworkDiscoveryEnabled (networkOn);
    for (const auto& [serialNumber, name] : customNames)
        ASSERT_TRUE (settings.nameUnit (serialNumber, name));

    ASSERT_TRUE (settings.save());
}

struct StatusLine
{
    juce::String text;
    juce::uint32 colour = 0;
};

inline const StatusLine disconnectedLine { "Info: Disconnected", 0xFF7F7F7F };

// A unit's firmware and what the status line shows while the unit is connected.
struct FirmwareOnStatusLine
{
    px3sim::FirmwareNumbers firmware;
    StatusLine line;

    std::string version() const
    {
        return std::to_string (firmware.major) + "." + std::to_string (firmware.minor) + "." + std::to_string (firmware.patch);
    }
};

inline const FirmwareOnStatusLine firmwareCases[] = {
    { { 1, 0, 7 }, { "Info: Connected to Pellaro PX3 version: 1.0.7", 0xFF7F7F7F } },
    { { 1, 1, 0 }, { "Warning: Connected to Pellaro PX3 version: 1.1.0 (Incompatible!), update firmware/software version!", 0xFFFF0000 } },
};

class PluginWithWindow
{
public:
    PluginWithWindow()
    {
        runOnMessageThread ([this] {
            processor = std::make_unique<AudioPluginAudioProcessor>();
            editor.reset (dynamic_cast<AudioPluginAudioProcessorEditor*> (processor->createEditor()));
        });
    }

    ~PluginWithWindow()
    {
        runOnMessageThread ([this] {
            editor.reset();
            processor.reset();
        });
    }

    // Runs fn with the window on the message thread.
    void inWindow (const std::function<void (AudioPluginAudioProcessorEditor&)>& fn)
    {
        runOnMessageThread ([&] { fn (*editor); });
    }

    // Waits until the window, looked at on the message thread, satisfies predicate.
    bool waitForWindow (const std::function<bool (AudioPluginAudioProcessorEditor&)>& predicate)
    {
        return waitUntil ([&] {
            bool satisfied = false;
            inWindow ([&] (auto& e) { satisfied = predicate (e); });
            return satisfied;
        }, instancePatience);
    }

    // Restores a project naming a unit, the way a host does.
    void restoreProject (const juce::String& serialNumber, bool autoConnect)
    {
        runOnMessageThread ([&] {
            juce::MemoryBlock project;
            processor->getPluginState().getStateInformation (project, serialNumber, autoConnect);
            processor->setStateInformation (project.getData(), (int) project.getSize());
        });
    }

    // Chooses a unit in the window's selector by the name it shows, as a user does, once the
    // selector offers it (it follows the device list on a timer of its own).
    void choose (const juce::String& shownName)
    {
        waitForWindow ([&] (auto& e) {
            auto& combo = e.getDeviceSelector().getDeviceCombo();
            for (int i = 0; i < combo.getNumItems(); ++i)
                if (combo.getItemText (i) == shownName)
                    return true;
            return false;
        });

        inWindow ([&] (auto& e) {
            auto& combo = e.getDeviceSelector().getDeviceCombo();
            for (int i = 0; i < combo.getNumItems(); ++i)
                if (combo.getItemText (i) == shownName)
                    return combo.setSelectedId (combo.getItemId (i), juce::sendNotificationSync);

            ADD_FAILURE() << "the selector does not offer " << shownName;
        });
    }

    static StatusLine statusLine (AudioPluginAudioProcessorEditor& e)
    {
        auto& label = e.getStatusLabel();
        return { label.getText(), label.findColour (juce::Label::textColourId).getARGB() };
    }

    // Waits until the status line shows this text in this colour; reports what it shows otherwise.
    void expectStatusLine (const StatusLine& expected)
    {
        StatusLine shown;
        const auto matches = waitForWindow ([&] (auto& e) {
            shown = statusLine (e);
            return shown.text == expected.text && shown.colour == expected.colour;
        });
        EXPECT_TRUE (matches) << "expected \"" << expected.text << "\" in " << juce::String::toHexString ((int) expected.colour)
                              << ", shows \"" << shown.text << "\" in " << juce::String::toHexString ((int) shown.colour);
    }

    // The text of one cell of the device list, in the row of the unit; empty when it is not listed.
    static juce::String cell (AudioPluginAudioProcessorEditor& e, const juce::String& serialNumber, int columnId)
    {
        auto& list = e.getSettingsTab().getDeviceList();
        const auto& rows = list.getDevices();
        for (int row = 0; row < rows.size(); ++row)
            if (rows.getReference (row).deviceId == serialNumber)
                return list.getCellText (row, columnId);

        return {};
    }

    static bool listed (AudioPluginAudioProcessorEditor& e, const juce::String& serialNumber, const char* usb, const char* net)
    {
        return cell (e, serialNumber, DeviceListComponent::usbColumn) == usb
            && cell (e, serialNumber, DeviceListComponent::netColumn) == net;
    }

    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<AudioPluginAudioProcessorEditor> editor;
};
} // namespace px3test
