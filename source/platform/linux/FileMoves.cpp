#include "platform/FileMoves.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace px3::platform
{
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (! source.exists())
        return false;

    // On a case-insensitive file system a name that differs only in case finds the source itself.
    const auto targetIsSource = target.exists() && target.getFileIdentifier() == source.getFileIdentifier();
    if (target.exists() && ! targetIsSource)
        return false;

    // juce::File::moveFileTo deletes an existing target first (here that could be the source
    // itself); the kernel's flag also refuses a target that appeared since the check above.
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = target.getFullPathName().toRawUTF8();
    const auto flags = targetIsSource ? 0u : (unsigned) RENAME_NOREPLACE;

    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, flags) == 0)
        return true;

    if (errno != EINVAL || flags == 0)
        return false;

    return ! target.exists() && std::rename (from, to) == 0; // a file system without the flag
}
} // namespace px3::platform
