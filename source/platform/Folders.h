#pragma once

#include <juce_core/juce_core.h>

// Where the plug-in keeps its files on each system. Neither folder is made here. Their paths are
// what earlier releases used: settings and presets are found where they were left.
// settingsFolder() is the same everywhere (source/platform/Folders.cpp); each system implements
// the other two in source/platform/<system>/Folders.cpp.
namespace px3::platform
{
// The plug-in's own folder in one of the system's folders: Velmora_Audio/Pellaro_PX3_Control.
juce::File ownFolderIn (const juce::File& base);

// This user's per-computer settings: the own folder in the user's application data folder,
// JUCE's userApplicationDataDirectory ($XDG_CONFIG_HOME or ~/.config on Linux, %APPDATA% on
// Windows, ~/Library on macOS).
juce::File settingsFolder();

// The presets every host shares: the own folder in $XDG_DATA_HOME (when an absolute path, else
// ~/.local/share) on Linux, and in the common documents folder, which the computer's users share,
// on Windows and macOS.
juce::File sharedPresetFolder();

// The folder name the standalone app gives JUCE's PropertiesFile for its own settings file (its
// unit and state): "~/.config" on Linux, where JUCE's own standalone app kept that file; the
// settings folder above, relative to the user's application data folder, on Windows and macOS.
juce::String standaloneSettingsFolderName();
} // namespace px3::platform
