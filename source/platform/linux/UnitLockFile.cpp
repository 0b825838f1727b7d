#include "platform/UnitLockFile.h"

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace px3::platform
{
namespace
{
// Open-file-description locks: held per open file (so two opens in one program exclude each other
// as well), released when the file is closed or the program ends, and testable without taking them.
struct flock wholeFile()
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return range;
}
} // namespace

juce::File unitLockFolder()
{
    // The user's runtime folder (private to the user) where the system has one; otherwise a folder
    // of this user's in the temporary folder.
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    return juce::File::isAbsolutePath (runtime)
             ? juce::File (runtime).getChildFile ("velmora-px3-control")
             : juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("velmora-px3-control-" + juce::String ((juce::int64) ::getuid()));
}

bool makePrivateFolder (const juce::File& folder)
{
    const auto* path = folder.getFullPathName().toRawUTF8();
    ::mkdir (path, 0700);

    struct stat info {};
    return ::lstat (path, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

UnitLockFile::UnitLockFile (const juce::File& file, Opening opening)
{
    const auto path = file.getFullPathName().toRawUTF8();
    const auto opened = opening == Opening::createIfMissing ? ::open (path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)
                                                            : ::open (path, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    handle = opened >= 0 ? opened : closed;
}

UnitLockFile::~UnitLockFile()
{
    if (isOpen())
        ::close ((int) handle);
}

UnitLockFile::UnitLockFile (UnitLockFile&& other) noexcept
    : handle (std::exchange (other.handle, closed)), locked (std::exchange (other.locked, false))
{
}

UnitLockFile& UnitLockFile::operator= (UnitLockFile&& other) noexcept
{
    if (this != &other)
    {
        if (isOpen())
            ::close ((int) handle);

        handle = std::exchange (other.handle, closed);
        locked = std::exchange (other.locked, false);
    }

    return *this;
}

bool UnitLockFile::tryLock()
{
    auto range = wholeFile();
    locked = locked || (isOpen() && ::fcntl ((int) handle, F_OFD_SETLK, &range) == 0);
    return locked;
}

bool UnitLockFile::isHeldElsewhere() const
{
    auto range = wholeFile();
    return isOpen() && ! locked && ::fcntl ((int) handle, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}
} // namespace px3::platform
