#include "SafeXml.h"

#include "Utf8.h"

namespace px3
{
bool isNestedWithin (const juce::String& text, int maximumDepth)
{
    int depth = 0;
    auto t = text.getCharPointer();

    while (! t.isEmpty())
    {
        if (*t != '<')
        {
            ++t;
            continue;
        }

        ++t;

        if (t.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
        {
            const auto end = t.indexOf (juce::CharPointer_ASCII ("-->"));
            if (end < 0)
                return true; // unterminated: the parser will refuse it
            t += end + 3;
        }
        else if (*t == '/')
        {
            --depth;
        }
        else if (*t != '?' && *t != '!')
        {
            if (++depth > maximumDepth)
                return false;

            // An empty element closes itself: "<x ... />".
            const auto close = t.indexOf ((juce::juce_wchar) '>');
            if (close < 0)
                return true;

            if (close > 0 && t[close - 1] == '/')
                --depth;

            t += close;
        }
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text)
{
    // Bytes from a file or a host are taken as UTF-8 without checking; malformed sequences would
    // make JUCE's string code read past the text, and overlong ones are decoded inconsistently,
    // so such a document is refused outright.
    if (! isWellFormedUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return {};

    if (! isNestedWithin (text, maximumXmlDepth))
        return {};

    juce::XmlDocument document (text);
    document.setEmptyTextElementsIgnored (true);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maximumXmlFileSize)
        return {};

    return parseXml (file.loadFileAsString());
}
} // namespace px3
