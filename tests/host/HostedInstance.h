#pragma once

#include "LoadedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

// What a host does with a loaded instance beyond loading it: the computer's settings file the
// instance reads when it is created, project states naming a unit, and watching the parameters.
namespace px3host
{
// Writes the settings file every instance reads at creation (in the tests' private config folder).
void writeSettings (bool discoveryOn);
void removeSettings();

// A project state as a VST3 host keeps it, naming a unit; the parameters are the defaults.
juce::MemoryBlock projectNaming (const juce::String& deviceName, bool autoConnect);

// What the instance's saved project names: { device_name, auto_connect }.
std::pair<juce::String, juce::String> savedDevice (juce::AudioPluginInstance& instance);

// The same for an LV2 instance, whose host keeps the plug-in's own state inside an LV2 state: the
// instance's LV2 state with the plug-in's replaced by one naming a unit, and the plug-in's state
// that an LV2 state holds.
juce::MemoryBlock lv2ProjectNaming (juce::AudioPluginInstance& instance, const juce::String& deviceName, bool autoConnect);
std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::MemoryBlock& lv2State);

// Restores a project the way a host does, on its message thread.
void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& project);

// Opens the window the way a host shows it: created by the plug-in, put on screen in a window.
juce::AudioProcessorEditor* openEditor (juce::AudioPluginInstance& instance);
void closeEditor (juce::AudioPluginInstance& instance, juce::AudioProcessorEditor* editor);

// The window on screen, for tests that click in it: opened in the bottom-right corner, away from
// where other tests running at the same time open theirs, and closed however the test ends, so
// that its timer never outlives the instance.
class WindowOnScreen
{
public:
    explicit WindowOnScreen (juce::AudioPluginInstance& instance);
    ~WindowOnScreen();

    bool isOpen() const { return editor != nullptr; }
    juce::Point<int> topLeft() const { return position; } // in screen coordinates

    // Waits until the plug-in's view shows on screen (it is mapped inside the host's window a
    // moment after the window opens), so that clicks reach it; false when it never does.
    bool waitUntilShown() const;

private:
    juce::AudioPluginInstance& instance;
    juce::AudioProcessorEditor* editor = nullptr;
    juce::Point<int> position;
};

// Runs a few audio blocks: VST3 and LV2 hosts deliver automation to the plug-in with the audio.
void runAudio (juce::AudioPluginInstance& instance, int blocks = 4);

// Every value change the host sees from the instance, with whether a gesture was open.
class ParameterWatcher : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterWatcher (juce::AudioPluginInstance& instance);
    ~ParameterWatcher() override;

    struct Change
    {
        int index;
        float value;
        bool insideGesture;
    };

    std::vector<Change> changes() const;
    void clear();

private:
    void parameterValueChanged (int index, float value) override;
    void parameterGestureChanged (int index, bool starting) override;

    juce::AudioPluginInstance& instance;
    mutable std::mutex mutex;
    std::vector<Change> seen;
    std::vector<int> openGestures;
};
} // namespace px3host
