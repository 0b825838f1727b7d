#pragma once

#include <juce_core/juce_core.h>

// Each system implements this in source/platform/<system>/FileMoves.cpp, with the same contract.
namespace px3::platform
{
// Renames a file, in one step where the file system allows, and never over another file: false,
// with both files untouched, when `target` exists or the rename fails. A target differing only in
// case names the same file on case-insensitive file systems and is always allowed.
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target);
} // namespace px3::platform
