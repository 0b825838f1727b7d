/*
 * Text checks for typed network settings: whole-string regular expressions for addresses, and a
 * byte-by-byte rewrite that pads short MAC bytes to two digits.
 */
#include "NetworkLogic.h"

#include <regex>

namespace px3
{
bool NetworkLogic::validateIpAddress (const juce::String& text)
{
    // The pattern is built once, on the first call, and reused by every later call.
    static const std::regex pattern (R"(^((25[0-5]|2[0-4]\d|[01]?\d\d?)\.){3}(25[0-5]|2[0-4]\d|[01]?\d\d?)$)");
    return std::regex_match (text.toStdString(), pattern);
}

bool NetworkLogic::validateMacAddress (const juce::String& text)
{
    static const std::regex pattern ("^([0-9A-Fa-f]{2}:){5}([0-9A-Fa-f]{2})$");
    return std::regex_match (text.toStdString(), pattern);
}

juce::String NetworkLogic::macAddressInPairs (const juce::String& text)
{
    const auto bytes = juce::StringArray::fromTokens (text, ":", "");
    // Any byte count other than six leaves the text as it was, for example a five-byte address.
    if (bytes.size() != 6)
        return text;

    juce::StringArray pairs;
    for (const auto& byte : bytes)
    {
        if (byte.isEmpty() || byte.length() > 2 || ! byte.containsOnly ("0123456789abcdefABCDEF"))
            return text;

        // A byte of "b" becomes "0b", while "1c" stays as it is.
        pairs.add (byte.paddedLeft ('0', 2));
    }

    return pairs.joinIntoString (":");
}
} // namespace px3
