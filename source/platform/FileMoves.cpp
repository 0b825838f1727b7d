#include "platform/FileMoves.h"

namespace px3::platform
{
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (! source.exists())
        return false;

    // On a case-insensitive file system (every one on Windows) a name that differs only in case
    // finds the source itself.
    const auto targetIsSource = target.exists() && target.getFileIdentifier() == source.getFileIdentifier();
    if (target.exists() && ! targetIsSource)
        return false;

    // Not juce::File::moveFileTo: it deletes an existing target first, here possibly the source.
    return renameWithoutReplacing (source, target, targetIsSource);
}
} // namespace px3::platform
