#include "GlobalSettings.h"

#include "AtomicFileWriter.h"
#include "SafeXml.h"
#include "platform/Folders.h"

GlobalSettings::GlobalSettings()
    : settings ("globalSettings"),
      fileName ("settings.xml"),
      enableNetworkDiscoveryKey ("enableNetworkDiscovery"),
      alternativeDeviceNamesKey ("alternativeDeviceNames")
{
    settings.setProperty (juce::Identifier (enableNetworkDiscoveryKey), false, nullptr);

    directory = platform::settingsFolder();
    directory.createDirectory();

    // Any document that parses replaces the defaults, whatever its root is called.
    if (auto xml = px3::readXmlFile (directory.getChildFile (fileName)))
    {
        auto loaded = juce::ValueTree::fromXml (*xml);
        if (loaded.isValid())
            settings = loaded;
    }
}

juce::String GlobalSettings::lookUp (const juce::String& key, const juce::String& value, const juce::String& resultKey) const
{
    const auto names = settings.getChildWithName (juce::Identifier (alternativeDeviceNamesKey));

    for (const auto& device : names)
        if (device.getProperty (juce::Identifier (key)).toString() == value)
            return device.getProperty (juce::Identifier (resultKey)).toString();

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

bool GlobalSettings::saveToFile (const juce::String& name)
{
    if (! settings.isValid())
        return false;

    const auto xml = settings.createXml();
    return xml != nullptr && px3::replaceFileAtomically (directory.getChildFile (name), xml->toString());
}
