#pragma once

#include <cstddef>

namespace px3
{
// True when the bytes are well-formed UTF-8 as RFC 3629 defines it: no stray or missing
// continuation bytes, no overlong forms, no surrogates, nothing above U+10FFFF. JUCE's own check
// lets overlong forms through, and JUCE then decodes and measures such text inconsistently (an
// element name read from "<\xC1\x83" "3" is written back and read again shorter), so text from
// files, hosts and the network is held to this stricter rule before JUCE parses it.
bool isWellFormedUtf8 (const char* bytes, std::size_t size);
} // namespace px3
