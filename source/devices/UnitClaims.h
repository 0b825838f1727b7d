#pragma once

#include "platform/UnitLockFile.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// Which instance drives which unit. A unit is driven by at most one instance on the computer:
// the instances of this program are arbitrated here, and other programs through a lock file per
// unit, which the system releases when the program holding it ends, however it ends.
//
// One per process (use it through a juce::SharedResourcePointer). Claims are made and released on
// the message thread; holders may register and leave on any thread.
class UnitClaims
{
public:
    // Who drives a unit, as seen by one holder.
    enum class Owner
    {
        nobody,          // free
        thisHolder,      // the asking holder
        anotherInstance, // another instance of this program
        anotherProgram   // an instance in another program
    };

    class Holder
    {
    public:
        virtual ~Holder() = default;

        // Another instance of this program took the unit over: the holder no longer drives it
        // and must send it nothing more.
        virtual void unitTakenOver (const juce::String& serialNumber) = 0;

        // A unit driven by another instance of this program was let go.
        virtual void unitFreed (const juce::String& serialNumber) = 0;
    };

    UnitClaims();
    ~UnitClaims();

    void addHolder (Holder&);
    void removeHolder (Holder&); // also releases what it holds

    // Gives the unit to `holder` when it is free or already its own. With `takeOver`, a unit that
    // another instance of this program drives is handed over: that instance is told first. A unit
    // driven by another program is never taken. Returns who drives the unit afterwards.
    Owner claim (const juce::String& serialNumber, Holder& holder, bool takeOver);

    // Lets the unit go if `holder` drives it; the other instances are told that it is free.
    void release (const juce::String& serialNumber, Holder& holder);

    Owner ownerOf (const juce::String& serialNumber, const Holder& asking);

    // Where the lock files live: a private folder of this user's; none when it cannot be made
    // private, and then only the instances of this program exclude each other.
    juce::File getLockFolder() const { return lockFolder; }
    juce::File lockFileFor (const juce::String& serialNumber) const;

private:
    struct Claim
    {
        Holder* holder;
        px3::platform::UnitLockFile lockFile; // locked against other programs; not open when no folder could be used
    };

    bool lockedByAnotherProgram (const juce::String& serialNumber);
    void notifyFreed (const juce::String& serialNumber, const Holder& releasing);

    juce::CriticalSection lock;
    std::map<juce::String, Claim> claims;
    std::vector<Holder*> holders;
    std::map<juce::String, px3::platform::UnitLockFile> probes; // lock files opened to ask whether another program holds them
    const juce::File lockFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitClaims)
};
