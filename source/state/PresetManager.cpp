/*
 * Stores one channel's settings as preset files in a folder and applies them to either channel.
 * The keys of presetValues, filled from the equaliser and dynamics base ids, are the only
 * parameters a preset carries. Saving reads each base id with the channel's suffix from a copy of
 * the state and writes PARAM children plus a VERSION element; loading writes them back under the
 * chosen channel's suffix. Names are checked against characters and names that file systems
 * refuse, and currentPreset follows saves, loads, renames and deletes.
 */
#include "PresetManager.h"

#include "AtomicFileWriter.h"
#include "SafeXml.h"
#include "parameters/ParameterGenerator.h"
#include "platform/FileMoves.h"
#include "platform/Folders.h"

namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// Names Windows gives to devices, with or without an extension.
bool isWindowsDeviceName (const juce::String& name)
{
    // The stem before the first dot, with trailing spaces dropped, is compared, so "nul.txt" and
    // "Con .xml" both match.
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd();
    for (const auto* device : { "CON", "PRN", "AUX", "NUL" })
        if (stem.equalsIgnoreCase (device))
            return true;

    // COM and LPT need exactly one digit from 1 to 9 after them: "COM1" matches, "COM0" and
    // "COM10" do not.
    return (stem.startsWithIgnoreCase ("COM") || stem.startsWithIgnoreCase ("LPT")) && stem.length() == 4
           && juce::String ("123456789").containsChar (stem.getLastCharacter());
}
} // namespace

juce::File PresetManager::defaultPresetFolder()
{
    return px3::platform::sharedPresetFolder();
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse)
    : PresetManager (stateToUse, defaultPresetFolder())
{
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse, juce::File folder)
    : presetFolder (std::move (folder)), state (stateToUse)
{
    // The result is ignored; a folder that cannot be made shows up as an empty preset list and as
    // failing saves.
    presetFolder.createDirectory();

    // Only the keys matter here; the values are scratch space that savePreset fills just before
    // writing.
    for (const auto& base : ParameterGenerator::eqParameters)
        presetValues.emplace (juce::String (base), juce::String());

    for (const auto& base : ParameterGenerator::dynamicsParameters)
        presetValues.emplace (juce::String (base), juce::String());
}

juce::StringArray PresetManager::getPresets() const
{
    juce::StringArray names;
    // Only files directly in the folder count, and names come back without their extension.
    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, "*." + extension))
        names.add (file.getFileNameWithoutExtension());

    return names;
}

void PresetManager::loadPreset (juce::String presetName, juce::String channel)
{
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
        // A base id missing from the preset reads as an empty string and is still written to the
        // target.
        const auto text = preset.getChildWithProperty (idProperty, base).getProperty (valueProperty).toString();
        // A base id "b" on channel "2" targets the child whose id is "b_2"; a channel with no such
        // child leaves that parameter alone.
        auto target = copy.getChildWithProperty (idProperty, base + "_" + channel);

        if (target.isValid())
            target.setProperty (valueProperty, text, nullptr);
    }

    // The whole state is replaced at once, so the other channel's parameters and every other child
    // are kept from the copy.
    state.replaceState (copy);
    currentPreset = presetName;
}

bool PresetManager::savePreset (const juce::File& chosenFile, const juce::String& channel)
{
    // Only the file name of chosenFile counts; the preset is always written into presetFolder,
    // whatever folder it was chosen in.
    const auto name = chosenFile.getFileNameWithoutExtension();
    if (name.isEmpty())
        return false;

    const auto copy = state.copyState();
    // A parameter missing from the state is saved with an empty value.
    for (auto& [base, value] : presetValues)
        value = copy.getChildWithProperty (idProperty, base + "_" + channel).getProperty (valueProperty).toString();

    // The root takes the state's type; loadPreset never checks the root's name, only children by
    // id.
    juce::XmlElement document (state.state.getType());
    for (const auto& [base, value] : presetValues)
    {
        auto* param = document.createNewChildElement (paramType.toString());
        param->setAttribute (idProperty, base);
        param->setAttribute (valueProperty, value);
    }

    // VERSION has no id, so loadPreset's lookups by id pass over it.
    document.createNewChildElement ("VERSION")->setAttribute (valueProperty, version);

    if (! px3::replaceFileAtomically (presetFolder.getChildFile (name + "." + extension), document.toString()))
        return false;

    currentPreset = name; // only a preset that really was written becomes the current one
    return true;
}

juce::File PresetManager::fileOf (const juce::String& name) const
{
    return presetFolder.getChildFile (name + "." + extension);
}

bool PresetManager::presetExists (const juce::String& name) const
{
    // Only files directly in the folder: a name with a path in it never reaches other files.
    const auto file = fileOf (name);
    // Example: "../x" resolves outside the folder and fails the parent check.
    return name.isNotEmpty() && file.getParentDirectory() == presetFolder && file.existsAsFile();
}

juce::Result PresetManager::checkName (const juce::String& name)
{
    if (name.trim().isEmpty())
        return juce::Result::fail ("Enter a name for the preset.");

    // Whitespace at either end is refused rather than trimmed, so the file name is exactly what
    // was typed.
    if (name.trim() != name)
        return juce::Result::fail ("A preset name cannot start or end with a space.");

    if (name.startsWithChar ('.'))
        return juce::Result::fail ("A preset name cannot start with a dot.");

    // Compares code points: everything below 0x20, and DEL, counts as a control character.
    for (auto c : name)
        if (c < 0x20 || c == 0x7f)
            return juce::Result::fail ("A preset name cannot contain control characters.");

    if (name.containsAnyOf ("<>:\"/\\|?*"))
        return juce::Result::fail ("A preset name cannot contain any of these characters: < > : \" / \\ | ? *");

    if (isWindowsDeviceName (name))
        return juce::Result::fail ("'" + name + "' is a device name on Windows and cannot name a preset.");

    // File names are limited to 255 bytes; the extension takes its share.
    if (name.getNumBytesAsUTF8() > 200)
        return juce::Result::fail ("The preset name is too long.");

    return juce::Result::ok();
}

juce::Result PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    if (! presetExists (oldName))
        return juce::Result::fail ("The preset '" + oldName + "' no longer exists.");

    if (const auto check = checkName (newName); check.failed())
        return check;

    // An unchanged name succeeds without touching the file.
    if (newName == oldName)
        return juce::Result::ok();

    // Folders on macOS and Windows ignore case, so two such names could not live side by side.
    for (const auto& existing : getPresets())
        if (existing.equalsIgnoreCase (newName) && existing != oldName)
            return juce::Result::fail ("A preset named '" + existing + "' already exists.");

    // The case check above lets "Bass" become "bass", since its only match is the preset itself;
    // the move then changes only the case.
    if (! px3::platform::moveFileWithoutReplacing (fileOf (oldName), fileOf (newName)))
        return juce::Result::fail ("The preset '" + oldName + "' could not be renamed in "
                                   + presetFolder.getFullPathName() + ". Check that the folder can be written to.");

    // currentPreset follows the file, so it still names a preset that exists.
    if (currentPreset == oldName)
        currentPreset = newName;

    return juce::Result::ok();
}

juce::Result PresetManager::deletePreset (const juce::String& name)
{
    if (! presetExists (name))
        return juce::Result::fail ("The preset '" + name + "' no longer exists.");

    if (! fileOf (name).deleteFile())
        return juce::Result::fail ("The preset '" + name + "' could not be deleted from "
                                   + presetFolder.getFullPathName() + ". Check that the folder can be written to.");

    // Cleared only after the file is really gone; a failed delete keeps the current preset.
    if (currentPreset == name)
        currentPreset.clear();

    return juce::Result::ok();
}
