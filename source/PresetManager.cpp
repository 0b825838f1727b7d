/*
 * Keeps single-channel presets as XML files in one folder. The constructor fixes the set of base
 * parameter names from the EQ and dynamics lists. savePreset reads each base from the channel's
 * suffixed parameter and writes bare base ids. loadPreset maps those ids back onto whichever
 * channel is given, so a preset saved from left can load into right.
 */
#include "PresetManager.h"

#include "AtomicFileWriter.h"
#include "SafeXml.h"
#include "ParameterGenerator.h"

namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
} // namespace

juce::File PresetManager::defaultPresetFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto xdgDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // An XDG_DATA_HOME that is unset or relative falls back to ~/.local/share.
    const auto base = juce::File::isAbsolutePath (xdgDataHome)
                          ? juce::File (xdgDataHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
   #else
    const auto base = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
   #endif

    return base.getChildFile ("Velmora_Audio").getChildFile ("Pellaro_PX3_Control");
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse)
    : PresetManager (stateToUse, defaultPresetFolder())
{
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse, juce::File folder)
    : presetFolder (std::move (folder)), state (stateToUse)
{
    presetFolder.createDirectory();

    // Values start empty; savePreset overwrites them, and loadPreset uses only the keys.
    for (const auto& base : ParameterGenerator::eqParameters)
        presetValues.emplace (juce::String (base), juce::String());

    for (const auto& base : ParameterGenerator::dynamicsParameters)
        presetValues.emplace (juce::String (base), juce::String());
}

juce::StringArray PresetManager::getPresets() const
{
    juce::StringArray names;
    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, "*." + extension))
        names.add (file.getFileNameWithoutExtension());

    return names;
}

juce::StringArray PresetManager::getAllPresets() const
{
    return getPresets();
}

void PresetManager::loadPreset (juce::String presetName, juce::String channel)
{
    // Every failure (empty name, no file, unreadable or refused XML) returns without touching the
    // state or currentPreset.
    if (presetName.isEmpty())
        return;

    const auto file = presetFolder.getChildFile (presetName + "." + extension);
    if (! file.existsAsFile())
        return;

    const auto xml = px3::readXmlFile (file);
    if (xml == nullptr)
        return;

    const auto preset = juce::ValueTree::fromXml (*xml);
    auto copy = state.copyState();

    for (const auto& [base, unused] : presetValues)
    {
        // A base absent from the file yields an invalid child, so an empty string is written for
        // it.
        const auto text = preset.getChildWithProperty (idProperty, base).getProperty (valueProperty).toString();
        // Base x with channel "right" targets x_right; ids not in the state are skipped.
        auto target = copy.getChildWithProperty (idProperty, base + "_" + channel);

        if (target.isValid())
            target.setProperty (valueProperty, text, nullptr);
    }

    // Changes are gathered on a copy and applied by one replaceState.
    state.replaceState (copy);
    currentPreset = presetName;
}

bool PresetManager::savePreset (const juce::File& chosenFile, const juce::String& channel)
{
    const auto name = chosenFile.getFileNameWithoutExtension();
    if (name.isEmpty())
        return false;

    const auto copy = state.copyState();
    // The stored values are refreshed from the channel on each save.
    for (auto& [base, value] : presetValues)
        value = copy.getChildWithProperty (idProperty, base + "_" + channel).getProperty (valueProperty).toString();

    juce::XmlElement document (state.state.getType());
    for (const auto& [base, value] : presetValues)
    {
        auto* param = document.createNewChildElement (paramType.toString());
        param->setAttribute (idProperty, base);
        param->setAttribute (valueProperty, value);
    }

    // A VERSION child holding the current version follows the PARAM children.
    document.createNewChildElement ("VERSION")->setAttribute (valueProperty, version);

    if (! px3::replaceFileAtomically (presetFolder.getChildFile (name + "." + extension), document.toString()))
        return false;

    currentPreset = name; // only a preset that really was written becomes the current one
    return true;
}
