#include "platform/FileMoves.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace px3::platform
{
bool renameWithoutReplacing (const juce::File& source, const juce::File& target, bool sameFile)
{
    // The kernel's flag refuses a target that appeared since the caller's check.
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = target.getFullPathName().toRawUTF8();
    const auto flags = sameFile ? 0u : (unsigned) RENAME_NOREPLACE;

    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, flags) == 0)
        return true;

    if (errno != EINVAL || flags == 0)
        return false;

    return ! target.exists() && std::rename (from, to) == 0; // a file system without the flag
}
} // namespace px3::platform
