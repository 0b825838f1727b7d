#pragma once

#include <juce_core/juce_core.h>

namespace px3
{
// Replaces a file whole: the text goes to a temporary file beside it, which is then renamed over
// the target, so a crash or a full disk mid-write never leaves a torn file behind.
// Returns false, leaving any old file as it was, when the write or the rename fails.
bool replaceFileAtomically (const juce::File& target, const juce::String& text);
} // namespace px3
