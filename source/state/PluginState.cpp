#include "PluginState.h"

#include "SafeXml.h"

#include <cstring>

namespace
{
// JUCE's framing of XML in a binary block: magic, text length, text, a zero byte.
constexpr juce::uint32 magicNumber = 0x21324356;

std::unique_ptr<juce::XmlElement> xmlFromHostBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magicNumber)
        return {};

    const auto stated = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto* text = bytes + 8;
    auto length = juce::jmin (stated, (size_t) sizeInBytes - 8);

    // The text ends at its zero byte, as JUCE's own reader of this framing takes it.
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);

    return px3::parseXml (text, length);
}
} // namespace

namespace
{
juce::ValueTree noDevice()
{
    juce::ValueTree device (PluginState::deviceType);
    device.setProperty (PluginState::deviceNameProperty, "None", nullptr);
    device.setProperty (PluginState::autoConnectProperty, "off", nullptr);
    return device;
}
} // namespace

PluginState::PluginState (juce::AudioProcessorValueTreeState& stateToUse, IDeviceManager& manager)
    : state (stateToUse), deviceManager (manager)
{
    auto copy = state.copyState();
    copy.appendChild (noDevice(), nullptr);
    state.replaceState (copy);
}

void PluginState::getStateInformation (juce::MemoryBlock& destination)
{
    getStateInformation (destination, deviceManager.getCurrentDevice(),
                         deviceManager.isHidConnected() || deviceManager.isNetworkConnected());
}

void PluginState::getStateInformation (juce::MemoryBlock& destination, juce::String name, bool connected)
{
    if (name.isEmpty())
        name = "None";

    auto copy = state.copyState();
    auto device = copy.getChildWithName (deviceType);
    if (device.isValid())
    {
        device.setProperty (deviceNameProperty, name, nullptr);
        device.setProperty (autoConnectProperty, connected ? "on" : "off", nullptr);
    }

    if (auto xml = copy.createXml())
    {
        compare.appendTo (*xml);
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
    }
}

PluginState::DeviceToRestore PluginState::restoreParameters (const void* data, int sizeInBytes)
{
    // Never read past the block or the stated length; a block that is not ours changes nothing.
    if (auto xml = xmlFromHostBlock (data, sizeInBytes))
    {
        if (xml->getTagName().equalsIgnoreCase (state.state.getType().toString()))
        {
            // A block without the unit (written by hand, or by an early version) would otherwise
            // leave the instance unable to save its unit ever again.
            auto restored = juce::ValueTree::fromXml (*xml);
            if (! restored.getChildWithName (deviceType).isValid())
                restored.appendChild (noDevice(), nullptr);

            // The compare slots live beside the parameter state, which keeps the form it always had.
            for (auto slots = restored.getChildWithName (CompareSlots::elementName); slots.isValid();
                 slots = restored.getChildWithName (CompareSlots::elementName))
                restored.removeChild (slots, nullptr);

            state.replaceState (restored);
            compare.restoreFrom (*xml);
        }
    }

    const auto device = state.copyState().getChildWithName (deviceType);
    return { deviceNameFromStoredText (device.getProperty (deviceNameProperty).toString()),
             device.getProperty (autoConnectProperty).toString() == "on" };
}

juce::String PluginState::deviceNameFromStoredText (const juce::String& storedText)
{
    juce::StringArray tokens;
    tokens.addTokens (storedText, " ", "\"");

    if (tokens.size() == 1)
        return storedText;

    if (tokens.size() == 2)
        return tokens[1].toUpperCase();

    return {};
}
