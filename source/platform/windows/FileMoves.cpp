#include "platform/FileMoves.h"

#include <windows.h>

namespace px3::platform
{
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (! source.exists())
        return false;

    // File systems on Windows ignore case: a name that differs only in case finds the source itself.
    const auto targetIsSource = target.exists() && target.getFileIdentifier() == source.getFileIdentifier();
    if (target.exists() && ! targetIsSource)
        return false;

    // Without MOVEFILE_REPLACE_EXISTING Windows refuses any target that exists, also one that
    // appeared since the check above (juce::File::moveFileTo deletes it first). Renaming a file to
    // its own name in other case is a rename in place. No MOVEFILE_COPY_ALLOWED: a move to another
    // volume would copy, not rename in one step, so it fails as it does on Linux.
    return ::MoveFileExW (source.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(), 0) != 0;
}
} // namespace px3::platform
