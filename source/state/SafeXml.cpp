#include "SafeXml.h"

#include "Utf8.h"

#include <pugixml.hpp>

namespace px3
{
namespace
{
// Builds the juce::XmlElement tree from pugixml's, within the element and attribute limits.
class Converter
{
public:
    std::unique_ptr<juce::XmlElement> convert (const pugi::xml_node& node, int depth)
    {
        if (depth > maximumXmlDepth || ++elements > maximumXmlElements)
            return {};

        // pugixml does not check names; JUCE's tree must only hold valid ones.
        const auto name = juce::String::fromUTF8 (node.name());
        if (! juce::XmlElement::isValidXmlName (name))
            return {};

        auto element = std::make_unique<juce::XmlElement> (name);

        int attributes = 0;
        for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        {
            const auto attributeName = juce::String::fromUTF8 (attribute.name());
            if (++attributes > maximumXmlAttributesPerElement || ! juce::XmlElement::isValidXmlName (attributeName))
                return {};

            element->setAttribute (juce::Identifier (attributeName), juce::String::fromUTF8 (attribute.value()));
        }

        // Appending walks JUCE's list of children; prepending from the last child keeps the
        // conversion linear in the number of siblings.
        for (auto child = node.last_child(); child; child = child.previous_sibling())
        {
            if (child.type() == pugi::node_element)
            {
                auto converted = convert (child, depth + 1);
                if (converted == nullptr)
                    return {};
                element->prependChildElement (converted.release());
            }
            else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            {
                // As JUCE's own reader does with empty text elements ignored.
                const auto text = juce::String::fromUTF8 (child.value());
                if (text.containsNonWhitespaceChars())
                    element->prependChildElement (juce::XmlElement::createTextElement (text));
            }
            // Comments, processing instructions and declarations carry nothing we read.
        }

        return element;
    }

private:
    int elements = 0;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseXml (const char* bytes, std::size_t size)
{
    // JUCE's string code reads past malformed UTF-8 and decodes overlong forms inconsistently, so
    // the raw bytes are checked before anything turns them into text.
    if (bytes == nullptr || size == 0 || size > maximumXmlSize || ! isWellFormedUtf8 (bytes, size))
        return {};

    pugi::xml_document document;
    if (! document.load_buffer (bytes, size, pugi::parse_default, pugi::encoding_utf8))
        return {};

    const auto root = document.document_element();
    if (! root)
        return {};

    return Converter().convert (root, 1);
}

std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};

    // One byte past the limit is enough to refuse a file that is too large, even one that grows
    // while it is read.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, (ssize_t) maximumXmlSize + 1);
    return parseXml (static_cast<const char*> (bytes.getData()), bytes.getSize());
}
} // namespace px3
