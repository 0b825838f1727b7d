#pragma once

#include <juce_core/juce_core.h>

namespace px3::platform
{
// Renames a file, in one step where the file system allows, and never over another file: false,
// with both files untouched, when `target` exists or the rename fails. A target differing only in
// case names the same file on case-insensitive file systems and is always allowed.
// (source/platform/FileMoves.cpp)
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target);

// The system's rename under the call above, which has checked both files: it must refuse a target
// that exists (one may have appeared since the check) unless `sameFile`, when the target is the
// source under a name in other case. Each system implements it in
// source/platform/<system>/FileMoves.cpp.
bool renameWithoutReplacing (const juce::File& source, const juce::File& target, bool sameFile);
} // namespace px3::platform
