#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The lock that keeps a unit to one program on the computer: one lock file per unit in a folder
// private to the user. Each system implements these in source/platform/<system>/UnitLockFile.cpp,
// and every contract below holds on each.
namespace px3::platform
{
// Where this user's lock files go, not yet made: on Linux $XDG_RUNTIME_DIR/velmora-px3-control
// when that variable is an absolute path, else <temp>/velmora-px3-control-<uid>. On any system,
// a folder of this user's on this computer whose name never changes between releases.
juce::File unitLockFolder();

// Makes the folder when it is missing; true only when it is now a folder itself (no link to one),
// owned by this user, that no one else may enter. Lock files in any other folder could be swapped.
bool makePrivateFolder (const juce::File& folder);

// One open handle of a lock file. The lock belongs to the handle: a second handle, in this program
// or another, finds it held, and the system releases it when the handle is closed or the program
// ends, however it ends. A default-made one is not open.
class UnitLockFile
{
public:
    enum class Opening
    {
        createIfMissing, // made readable and writable by this user alone
        existingOnly
    };

    UnitLockFile() = default;

    // Opens the file for reading and writing, never through a symbolic link, not inherited by
    // child programs. isOpen() says whether it opened.
    UnitLockFile (const juce::File& file, Opening opening);

    ~UnitLockFile(); // closes the handle, which releases its lock

    UnitLockFile (UnitLockFile&& other) noexcept;
    UnitLockFile& operator= (UnitLockFile&& other) noexcept;

    bool isOpen() const { return handle != closed; }

    // Takes the lock for this handle without waiting: true when this handle holds it now (also when
    // it held it already); false when another handle holds it, or this one is not open.
    bool tryLock();

    // Whether a handle other than this one holds the lock, asked without taking it; false when not
    // open, and while this handle holds it.
    bool isHeldElsewhere() const;

private:
    static constexpr std::intptr_t closed = -1;
    std::intptr_t handle = closed; // the system's handle of the open file
    bool locked = false;           // by this handle

    UnitLockFile (const UnitLockFile&) = delete;
    UnitLockFile& operator= (const UnitLockFile&) = delete;
};
} // namespace px3::platform
