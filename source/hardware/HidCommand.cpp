/*
 * Splits a dotted address at the dots, keeping quoted sections whole, and appends one byte per
 * part.
 */
#include "HidCommand.h"

bool HidCommand::parseNetAddress (const juce::String& address, std::vector<juce::uint8>& bytes)
{
    juce::StringArray parts;
    parts.addTokens (address, ".", "\"");

    if (parts.size() != 4)
        return false;

    for (const auto& part : parts)
        bytes.push_back ((juce::uint8) (part.getIntValue() & 0xff));

    return true;
}
