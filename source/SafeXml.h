#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace px3
{
// JUCE's XML parser recurses once per nesting level, so a hostile or corrupted document of a few
// hundred kilobytes ("<a><a><a>...") would overflow the stack. Every document that comes from a
// file or a host goes through these: malformed UTF-8, too large or too deeply nested gives nullptr.
constexpr int maximumXmlDepth = 64;
constexpr juce::int64 maximumXmlFileSize = 4 * 1024 * 1024;

bool isNestedWithin (const juce::String& text, int maximumDepth);
std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text);
std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file);
} // namespace px3
