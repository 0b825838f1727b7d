#pragma once

#include <juce_core/juce_core.h>

namespace px3
{
// Replaces a file whole: the text goes to a temporary file beside it, which is then renamed over
// the target, so a crash or a full disk mid-write never leaves a torn file behind.
// Returns false, leaving any old file as it was, when the write or the rename fails.
bool replaceFileAtomically (const juce::File& target, const juce::String& text);

// Renames a file, in one step where the file system allows, and never over another file: false,
// with both files untouched, when `target` exists or the rename fails. A target differing only in
// case names the same file on case-insensitive file systems and is always allowed.
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target);
} // namespace px3
