/*
 * Runs hostile, malformed and limit-sized byte strings through px3::parseXml and px3::readXmlFile,
 * and round-trips what JUCE itself writes. Each case passes raw bytes with an explicit length. It
 * then expects either nullptr, meaning refused, or a tree whose root has the expected tag name.
 * The limits on total size, nesting depth, element count and attributes per element are each
 * tested at the limit and one past it. File reading is checked on the same bytes written to a
 * temporary file, and on a directory and a missing path.
 */
#include "HostileXml.h"
#include "state/SafeXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Passing the string's own byte count lets embedded NUL bytes, and everything after them, reach
// the parser.
std::unique_ptr<juce::XmlElement> parse (const std::string& bytes)
{
    return px3::parseXml (bytes.data(), bytes.size());
}

std::string repeated (const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Gives an element tree exactly depth levels deep: nested (2) is "<a><a></a></a>".
std::string nested (int depth)
{
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}
} // namespace

TEST (SafeXml, HostileDocumentsAreRefusedOrReadAtOnce)
{
    const auto hung = px3test::documentThatHungJuceParser();
    // Each entity level repeats the one below ten times. a is 10 characters, so b is 100, c 1,000,
    // d 10,000 and e 100,000. If expanded, the attribute's ten references would give 1,000,000
    // characters and the text's three 300,000.
    const auto laughs = std::string ("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">")
                        + "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                        + "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                        + "<r v=\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">&e;&e;&e;</r>";

    // The NUL case gives its length, 12, so the string keeps the bytes after the NUL. The
    // three-megabyte case must be accepted, which puts the size limit above 3 MiB plus the 9 bytes
    // of markup around the value.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* root; // nullptr: refused
    } cases[] {
        { "the input that hung JUCE's parser", std::string (static_cast<const char*> (hung.getData()), hung.getSize()), nullptr },
        { "empty", "", nullptr },
        { "no element", "<?xml version=\"1.0\"?>", nullptr },
        { "unterminated start tag", "<a", nullptr },
        { "unterminated attribute", "<a b=\"1", nullptr },
        { "unterminated element", "<a><b/>", nullptr },
        { "unterminated comment", "<a/><!--", nullptr },
        { "unterminated CDATA", "<a><![CDATA[x</a>", nullptr },
        { "unterminated processing instruction", "<?pi <a/>", nullptr },
        { "mismatched end tag", "<a></b>", nullptr },
        { "invalid element name", "<1a/>", nullptr },
        { "invalid attribute name", "<a 1b=\"x\"/>", nullptr },
        { "NUL byte inside", std::string ("<a b=\"x\0y\"/>", 12), nullptr },
        { "invalid UTF-8 in a value", "<a b=\"\xff\"/>", nullptr },
        { "overlong UTF-8 in a name", "<a\xc1\x83/>", nullptr },
        { "a surrogate in text", "<a>\xed\xa0\x80</a>", nullptr },
        { "processing instructions and comments in odd places",
          "<?pi before?><!-- c --><a><?pi inside?><!--c--><b/><?x?></a><!-- after --><?pi after?>", "a" },
        { "CDATA and text", "<a><![CDATA[<not an element>]]>text &amp; &#x41;</a>", "a" },
        { "an attribute value of three megabytes", "<a v=\"" + std::string (3 * 1024 * 1024, 'x') + "\"/>", "a" },
        { "entities declared in a document type are never expanded", laughs, "r" },
        { "a second root after the first", "<a/><b/>", "a" },
    };

    // A refused case must give exactly nullptr. An accepted one must carry the expected root; for
    // "<a/><b/>" that is the first element, a.
    for (const auto& c : cases)
    {
        const auto xml = parse (c.bytes);
        if (c.root == nullptr)
            EXPECT_EQ (xml, nullptr) << c.what;
        else
            EXPECT_TRUE (xml != nullptr && xml->hasTagName (c.root)) << c.what;
    }

    const auto laughing = parse (laughs);
    ASSERT_NE (laughing, nullptr);
    // Unexpanded references keep the two lengths far below the 1,000,000 and 300,000 characters
    // expansion would give, so their sum must stay under 100.
    EXPECT_LT (laughing->getStringAttribute ("v").length() + laughing->getAllSubText().length(), 100);
}

TEST (SafeXml, LimitsOfSizeDepthElementsAndAttributes)
{
    // Exactly maximumXmlDepth levels is accepted and one more refused. A depth of 300000, far past
    // the limit, is refused as well.
    EXPECT_NE (parse (nested (px3::maximumXmlDepth)), nullptr);
    EXPECT_EQ (parse (nested (px3::maximumXmlDepth + 1)), nullptr);
    EXPECT_EQ (parse (nested (300000)), nullptr);

    // siblings (n) holds n elements in all: the root r plus n - 1 empty children. The element
    // limit therefore counts the root: maximumXmlElements elements parse with maximumXmlElements -
    // 1 children, and one more is refused.
    const auto siblings = [] (int elements) { return "<r>" + repeated ("<e/>", elements - 1) + "</r>"; };
    const auto many = parse (siblings (px3::maximumXmlElements));
    ASSERT_NE (many, nullptr);
    EXPECT_EQ (many->getNumChildElements(), px3::maximumXmlElements - 1);
    EXPECT_EQ (parse (siblings (px3::maximumXmlElements + 1)), nullptr);
    EXPECT_EQ (parse ("<r>" + repeated ("<e/>", 1000000) + "</r>"), nullptr);

    // Attributes a0, a1, ... carry their own index as value. The later check on a255 means the
    // per-element limit is at least 256.
    std::string attributes;
    for (int i = 0; i < px3::maximumXmlAttributesPerElement; ++i)
        attributes += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
    const auto wide = parse ("<r" + attributes + "/>");
    ASSERT_NE (wide, nullptr);
    EXPECT_EQ (wide->getNumAttributes(), px3::maximumXmlAttributesPerElement);
    EXPECT_EQ (wide->getStringAttribute ("a255"), "255");
    // One attribute b added to a full set goes one past the limit, and the whole document is
    // refused.
    EXPECT_EQ (parse ("<r" + attributes + " b=\"\"/>"), nullptr);

    // The markup around the value, <r v=" and "/>, is 9 bytes, so the document is exactly size
    // bytes long. The limit itself is accepted and one byte more is refused.
    const auto sized = [] (std::size_t size) { return "<r v=\"" + std::string (size - 9, 'x') + "\"/>"; };
    EXPECT_NE (parse (sized (px3::maximumXmlSize)), nullptr);
    EXPECT_EQ (parse (sized (px3::maximumXmlSize + 1)), nullptr);
}

TEST (SafeXml, WhatJuceWritesReadsBackTheSame)
{
    juce::XmlElement root ("VadedureViridizav");
    // Quotes, angle brackets and ampersands must come back unchanged after JUCE escapes them on
    // writing.
    root.setAttribute ("quotes", "\"<'&'>\"");
    root.setAttribute ("lines", "one\r\ntwo\tthree");
    // Characters 1 and 31 are control characters below the space, and they must survive the round
    // trip too.
    root.setAttribute ("control", juce::String::charToString (1) + "x" + juce::String::charToString (31));
    root.setAttribute ("text", juce::String::fromUTF8 ("\xc2\xb5s \xe2\x88\x9e \xf0\x9f\x8e\x9a"));
    for (int i = 0; i < 40; ++i)
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", "control_" + juce::String (i));
        child->setAttribute ("value", i * 0.5);
    }
    root.createNewChildElement ("DEVICE")->addTextElement ("AB12 & more");

    // The preset files' format (wrapped lines ending in CR LF) and the host block's (one line).
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = root.toString (format);
        // The length is the UTF-8 byte count, not the character count; the multi-byte text makes
        // the two differ.
        const auto xml = px3::parseXml (text.toRawUTF8(), text.getNumBytesAsUTF8());
        ASSERT_NE (xml, nullptr);
        // Passing false makes attribute order significant. The parsed tree must therefore keep
        // JUCE's attribute order as well as the names, values, children and text.
        EXPECT_TRUE (xml->isEquivalentTo (&root, false)) << xml->toString();
    }
}

TEST (SafeXml, FilesAreCheckedAsTheBytesTheyHold)
{
    // One temporary file serves every case, and each write replaces the last.
    juce::TemporaryFile file;
    const auto hung = px3test::documentThatHungJuceParser();
    ASSERT_TRUE (file.getFile().replaceWithData (hung.getData(), hung.getSize()));
    // Read from a file, the document that hung JUCE's parser is refused just as it is from memory.
    EXPECT_EQ (px3::readXmlFile (file.getFile()), nullptr);

    // Latin-1 declared and written: JUCE would have read it as text; the bytes are not UTF-8.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xe9\"/>";
    ASSERT_TRUE (file.getFile().replaceWithData (latin1.data(), latin1.size()));
    EXPECT_EQ (px3::readXmlFile (file.getFile()), nullptr);

    // Plain ASCII content is valid UTF-8 and is read normally.
    ASSERT_TRUE (file.getFile().replaceWithText ("<a b=\"1\"/>"));
    const auto xml = px3::readXmlFile (file.getFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("b"), "1");

    // A directory and a path with no file both give nullptr.
    EXPECT_EQ (px3::readXmlFile (file.getFile().getParentDirectory()), nullptr);
    EXPECT_EQ (px3::readXmlFile (file.getFile().getSiblingFile ("missing.xml")), nullptr);
}
