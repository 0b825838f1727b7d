#include "UnitClaims.h"

#include "platform/UnitLockFile.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
// A folder that someone else owns or can enter is not used: its lock files could be swapped under us.
juce::File makeLockFolder()
{
    const auto folder = px3::platform::unitLockFolder();
    if (! px3::platform::makePrivateFolder (folder))
    {
        DBG ("Units cannot be locked against other programs: " << folder.getFullPathName() << " is not a private folder");
        return {};
    }

    return folder;
}
} // namespace

UnitClaims::UnitClaims() : lockFolder (makeLockFolder()) {}

UnitClaims::~UnitClaims() = default;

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

    px3::platform::UnitLockFile lockFile;
    if (lockFolder != juce::File())
    {
        lockFile = px3::platform::UnitLockFile (lockFileFor (serialNumber), px3::platform::UnitLockFile::Opening::createIfMissing);

        if (lockFile.isOpen() && ! lockFile.tryLock())
            return Owner::anotherProgram;
    }

    claims.emplace (serialNumber, Claim { &holder, std::move (lockFile) });
    return Owner::thisHolder;
}

void UnitClaims::release (const juce::String& serialNumber, Holder& holder)
{
    const juce::ScopedLock sl (lock);

    const auto found = claims.find (serialNumber);
    if (found == claims.end() || found->second.holder != &holder)
        return;

    claims.erase (found); // which closes its lock file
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
        px3::platform::UnitLockFile file (lockFileFor (serialNumber), px3::platform::UnitLockFile::Opening::existingOnly);
        if (! file.isOpen())
            return false; // never claimed on this computer since the folder was made

        probe = probes.emplace (serialNumber, std::move (file)).first;
    }

    return probe->second.isHeldElsewhere();
}

void UnitClaims::notifyFreed (const juce::String& serialNumber, const Holder& releasing)
{
    for (auto* holder : holders)
        if (holder != &releasing)
            holder->unitFreed (serialNumber);
}
