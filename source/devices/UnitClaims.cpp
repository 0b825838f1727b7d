#include "UnitClaims.h"

#include <juce_cryptography/juce_cryptography.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The user's runtime folder (private to the user) where the system has one; otherwise a folder of
// this user's in the temporary folder. A folder that someone else owns or can enter is not used:
// its lock files could be swapped under us.
juce::File makeLockFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const auto folder = juce::File::isAbsolutePath (runtime)
                          ? juce::File (runtime).getChildFile ("velmora-px3-control")
                          : juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("velmora-px3-control-" + juce::String ((juce::int64) ::getuid()));

    const auto* path = folder.getFullPathName().toRawUTF8();
    ::mkdir (path, 0700);

    struct stat info {};
    if (::lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
    {
        DBG ("Units cannot be locked against other programs: " << folder.getFullPathName() << " is not a private folder");
        return {};
    }

    return folder;
}

// Open-file-description locks: held per open file (so two opens in one program exclude each other
// as well), released when the file is closed or the program ends, and testable without taking them.
struct flock wholeFile()
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return range;
}

bool lockExclusively (int file)
{
    auto range = wholeFile();
    return ::fcntl (file, F_OFD_SETLK, &range) == 0;
}

bool isLocked (int file)
{
    auto range = wholeFile();
    return ::fcntl (file, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}
} // namespace

UnitClaims::UnitClaims() : lockFolder (makeLockFolder()) {}

UnitClaims::~UnitClaims()
{
    for (const auto& [serial, claim] : claims)
        if (claim.lockFile >= 0)
            ::close (claim.lockFile);

    for (const auto& [serial, probe] : probes)
        ::close (probe);
}

void UnitClaims::addHolder (Holder& holder)
{
    const juce::ScopedLock sl (lock);
    holders.push_back (&holder);
}

void UnitClaims::removeHolder (Holder& holder)
{
    const juce::ScopedLock sl (lock);
    holders.erase (std::remove (holders.begin(), holders.end(), &holder), holders.end());

    std::vector<juce::String> held;
    for (const auto& [serial, claim] : claims)
        if (claim.holder == &holder)
            held.push_back (serial);

    for (const auto& serial : held)
        release (serial, holder);
}

UnitClaims::Owner UnitClaims::claim (const juce::String& serialNumber, Holder& holder, bool takeOver)
{
    const juce::ScopedLock sl (lock);

    if (const auto found = claims.find (serialNumber); found != claims.end())
    {
        if (found->second.holder == &holder)
            return Owner::thisHolder;

        if (! takeOver)
            return Owner::anotherInstance;

        // The lock file stays locked throughout, so no other program can slip in between.
        auto* previous = std::exchange (found->second.holder, &holder);
        previous->unitTakenOver (serialNumber);
        return Owner::thisHolder;
    }

    auto lockFile = -1;
    if (lockFolder != juce::File())
    {
        lockFile = ::open (lockFileFor (serialNumber).getFullPathName().toRawUTF8(),
                           O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

        if (lockFile >= 0 && ! lockExclusively (lockFile))
        {
            ::close (lockFile);
            return Owner::anotherProgram;
        }
    }

    claims.emplace (serialNumber, Claim { &holder, lockFile });
    return Owner::thisHolder;
}

void UnitClaims::release (const juce::String& serialNumber, Holder& holder)
{
    const juce::ScopedLock sl (lock);

    const auto found = claims.find (serialNumber);
    if (found == claims.end() || found->second.holder != &holder)
        return;

    if (found->second.lockFile >= 0)
        ::close (found->second.lockFile);

    claims.erase (found);
    notifyFreed (serialNumber, holder);
}

UnitClaims::Owner UnitClaims::ownerOf (const juce::String& serialNumber, const Holder& asking)
{
    const juce::ScopedLock sl (lock);

    if (const auto found = claims.find (serialNumber); found != claims.end())
        return found->second.holder == &asking ? Owner::thisHolder : Owner::anotherInstance;

    return lockedByAnotherProgram (serialNumber) ? Owner::anotherProgram : Owner::nobody;
}

juce::File UnitClaims::lockFileFor (const juce::String& serialNumber) const
{
    // Serial numbers come from the network too: hashed, one can never name another path.
    const auto utf8 = serialNumber.toUTF8();
    return lockFolder.getChildFile (juce::SHA256 (utf8.getAddress(), utf8.sizeInBytes() - 1).toHexString() + ".lock");
}

bool UnitClaims::lockedByAnotherProgram (const juce::String& serialNumber)
{
    if (lockFolder == juce::File())
        return false;

    // Every instance asks about every listed unit once a second: the file is opened once and kept
    // open for asking (lock files are never removed, so it stays the unit's).
    auto probe = probes.find (serialNumber);
    if (probe == probes.end())
    {
        const auto file = ::open (lockFileFor (serialNumber).getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (file < 0)
            return false; // never claimed on this computer since the folder was made

        probe = probes.emplace (serialNumber, file).first;
    }

    return isLocked (probe->second);
}

void UnitClaims::notifyFreed (const juce::String& serialNumber, const Holder& releasing)
{
    for (auto* holder : holders)
        if (holder != &releasing)
            holder->unitFreed (serialNumber);
}
