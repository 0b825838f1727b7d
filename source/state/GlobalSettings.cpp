/*
 * Keeps the computer's settings in one ValueTree that starts with discovery off, is replaced by
 * whatever the settings file parses to, and is written back whole by save. Custom unit names are
 * children of an alternative-names child, each holding a serial number and a name. lookUp serves
 * both directions of that mapping and falls back to the text it was given, while nameUnit edits
 * the entries and tells listeners.
 */
#include "GlobalSettings.h"

#include "AtomicFileWriter.h"
#include "SafeXml.h"
#include "platform/Folders.h"

namespace
{
const juce::Identifier deviceType ("device");
const juce::Identifier serialNumberProperty ("serialNumber");
const juce::Identifier deviceNameProperty ("deviceName");
} // namespace

GlobalSettings::GlobalSettings()
    : settings ("globalSettings"),
      fileName ("settings.xml"),
      enableNetworkDiscoveryKey ("enableNetworkDiscovery"),
      alternativeDeviceNamesKey ("alternativeDeviceNames")
{
    // The default is set before loading; a loaded tree without this property reads back as a void
    // var, which converts to false.
    settings.setProperty (juce::Identifier (enableNetworkDiscoveryKey), false, nullptr);

    directory = px3::platform::settingsFolder();
    directory.createDirectory();

    // Any document that parses replaces the defaults, whatever its root is called.
    if (auto xml = px3::readXmlFile (directory.getChildFile (fileName)))
    {
        auto loaded = juce::ValueTree::fromXml (*xml);
        if (loaded.isValid())
            settings = loaded;
    }
}

bool GlobalSettings::isNetworkDiscoveryEnabled() const
{
    return settings.getProperty (juce::Identifier (enableNetworkDiscoveryKey));
}

void GlobalSettings::setNetworkDiscoveryEnabled (bool enabled)
{
    settings.setProperty (juce::Identifier (enableNetworkDiscoveryKey), enabled, nullptr);
}

juce::String GlobalSettings::lookUp (const juce::String& key, const juce::String& value, const juce::String& resultKey) const
{
    const auto names = settings.getChildWithName (juce::Identifier (alternativeDeviceNamesKey));

    // Without a names child the tree is invalid and has no children, so the loop is skipped and
    // the given value comes back.
    for (const auto& device : names)
        if (device.getProperty (juce::Identifier (key)).toString() == value)
            return device.getProperty (juce::Identifier (resultKey)).toString();

    // No match returns the input unchanged, so a unit without a custom name shows its serial
    // number.
    return value;
}

juce::String GlobalSettings::getSerialNumber (const juce::String& name)
{
    return lookUp ("deviceName", name, "serialNumber");
}

juce::String GlobalSettings::getAlternativeDeviceName (const juce::String& serialNumber) const
{
    return lookUp ("serialNumber", serialNumber, "deviceName");
}

bool GlobalSettings::nameUnit (const juce::String& serialNumber, const juce::String& name)
{
    const juce::Identifier namesType (alternativeDeviceNamesKey);
    auto names = settings.getChildWithName (namesType);

    // Removing the name of a unit that has none still notifies listeners and returns true.
    if (name.isEmpty())
    {
        for (const auto& device : names)
        {
            if (device.getProperty (serialNumberProperty).toString() == serialNumber)
            {
                names.removeChild (device, nullptr);
                // Only the first entry with this serial number is removed.
                break;
            }
        }
    }
    else
    {
        // Runs before the names child is created, so a refused name leaves no empty child behind.
        for (const auto& device : names)
            if (device.getProperty (deviceNameProperty).toString() == name)
                return false;

        if (! names.isValid())
        {
            names = juce::ValueTree (namesType);
            settings.appendChild (names, nullptr);
        }

        // An existing entry for this serial number is renamed in place rather than duplicated.
        auto entry = names.getChildWithProperty (serialNumberProperty, serialNumber);

        if (entry.isValid())
        {
            entry.setProperty (deviceNameProperty, name, nullptr);
        }
        else
        {
            juce::ValueTree device (deviceType);
            device.setProperty (serialNumberProperty, serialNumber, nullptr);
            device.setProperty (deviceNameProperty, name, nullptr);
            names.appendChild (device, nullptr);
        }
    }

    // Listeners are called synchronously on the calling thread; nothing here writes the file, so
    // callers call save.
    listeners.call ([] (Listener& l) { l.unitNamesChanged(); });
    return true;
}

bool GlobalSettings::save()
{
    if (! settings.isValid())
        return false;

    const auto xml = settings.createXml();
    // createXml gives null for an invalid tree; either failure reports false, and a failed
    // replacement leaves the old file as it was.
    return xml != nullptr && px3::replaceFileAtomically (directory.getChildFile (fileName), xml->toString());
}
