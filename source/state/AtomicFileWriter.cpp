/*
 * Implements replaceFileAtomically: the parent folder is created, the text is written and flushed
 * into a hidden temporary beside the target, and only a temporary that was fully written is
 * renamed over it.
 */
#include "AtomicFileWriter.h"

namespace px3
{
bool replaceFileAtomically (const juce::File& target, const juce::String& text)
{
    if (! target.getParentDirectory().createDirectory())
        return false;

    // TemporaryFile writes beside the target and overwriteTargetFileWithTemporary renames it over.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());
        if (out.failedToOpen())
            return false;

        // Plain text, no byte-order mark, line endings left as given.
        out.writeText (text, false, false, nullptr);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace px3
