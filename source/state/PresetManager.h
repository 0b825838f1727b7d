#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <unordered_map>

// Presets hold the settings of one channel under the controls' base names, shared by every
// project on the computer; either channel can be saved to a preset and any preset loaded into
// either channel. One manager per preset bar.
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& state);
    PresetManager (juce::AudioProcessorValueTreeState& state, juce::File presetFolder);

    // Names (without extension) of the presets directly in the preset folder, as the file system lists them.
    juce::StringArray getPresets() const;

    // Loads a preset into "left" or "right"; a missing or unreadable preset changes nothing.
    void loadPreset (juce::String presetName, juce::String channel);

    // Writes one channel as a preset named after the chosen file; the preset always goes into the
    // preset folder, whatever folder was chosen. False when the file could not be written.
    bool savePreset (const juce::File& chosenFile, const juce::String& channel);

    // Whether a preset of this name exists as a file directly in the preset folder.
    bool presetExists (const juce::String& name) const;

    // Gives a preset another name, keeping its content; the current preset follows. Refused, with
    // a message for the user, when newName is unusable (checkName) or names another preset,
    // ignoring case; changing only the case of the preset's own name is allowed.
    juce::Result renamePreset (const juce::String& oldName, const juce::String& newName);

    // Deletes a preset file; when it was the current preset there is none any more.
    juce::Result deletePreset (const juce::String& name);

    // Why `name` cannot name a preset file on any of the platforms, or ok: it is empty, starts or
    // ends with a space, starts with a dot (hidden, never listed), holds a path separator, a control
    // character or another character Windows refuses, is a device name Windows keeps, or is too long.
    static juce::Result checkName (const juce::String& name);

    // The folder presets are kept in unless another is given: this system's shared preset folder
    // (platform/Folders.h).
    static juce::File defaultPresetFolder();

    const juce::File& getFolder() const { return presetFolder; }

    // The preset last loaded, saved or renamed to; empty when there is none.
    juce::String getCurrentPreset() const { return currentPreset; }
    void setCurrentPreset (const juce::String& name) { currentPreset = name; }

    static inline const juce::String extension { "preset" };

private:
    juce::File fileOf (const juce::String& name) const;

    static inline const juce::String version { "1" };

    juce::File presetFolder;
    juce::String currentPreset;
    juce::AudioProcessorValueTreeState& state;
    std::unordered_map<juce::String, juce::String> presetValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
