#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace px3
{
// Settings, presets and project state come from files and hosts, and a damaged file, another
// program's data or a hostile block can hold anything. They are parsed with pugixml, whose parser
// is iterative, runs in time linear in its input and expands no entities, and handed on as the
// juce::XmlElement the rest of the code reads. A document outside these limits, or whose raw bytes
// are not well-formed UTF-8, gives nullptr. Our own files hold a few dozen elements.
constexpr std::size_t maximumXmlSize = 4 * 1024 * 1024;
constexpr int maximumXmlDepth = 64;
constexpr int maximumXmlElements = 10000;
constexpr int maximumXmlAttributesPerElement = 256;

std::unique_ptr<juce::XmlElement> parseXml (const char* bytes, std::size_t size);
std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file);
} // namespace px3
