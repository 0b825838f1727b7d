#include "platform/FileMoves.h"

#include <windows.h>

namespace px3::platform
{
bool renameWithoutReplacing (const juce::File& source, const juce::File& target, bool)
{
    // Without MOVEFILE_REPLACE_EXISTING Windows refuses any target that exists, also one that
    // appeared since the caller's check. Renaming a file to its own name in other case is a rename
    // in place. No MOVEFILE_COPY_ALLOWED: a move to another volume would copy, not rename in one
    // step, so it fails as it does on Linux.
    return ::MoveFileExW (source.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(), 0) != 0;
}
} // namespace px3::platform
