#include "platform/UnitLockFile.h"

#include <utility>

#include <windows.h>
#include <aclapi.h>

namespace px3::platform
{
namespace
{
HANDLE handleOf (std::intptr_t handle) { return reinterpret_cast<HANDLE> (handle); }

// Every lock covers the file's first byte: Windows locks belong to the handle that took them, so
// a second handle, in this program or another, is refused it; closing the handle, or the program
// ending however it ends, releases it.
bool lockFirstByte (HANDLE file, DWORD flags)
{
    OVERLAPPED at {};
    return ::LockFileEx (file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void unlockFirstByte (HANDLE file)
{
    OVERLAPPED at {};
    ::UnlockFileEx (file, 0, 1, 0, &at);
}

bool isOwnedByThisUser (const juce::File& folder)
{
    HANDLE token = nullptr;
    if (! ::OpenProcessToken (::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;

    unsigned char userBuffer[sizeof (TOKEN_USER) + SECURITY_MAX_SID_SIZE] {};
    DWORD size = 0;
    const auto gotUser = ::GetTokenInformation (token, TokenUser, userBuffer, sizeof (userBuffer), &size) != 0;
    ::CloseHandle (token);
    if (! gotUser)
        return false;

    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW (folder.getFullPathName().toWideCharPointer(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                 &owner, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;

    const auto same = ::EqualSid (owner, reinterpret_cast<const TOKEN_USER*> (userBuffer)->User.Sid) != 0;
    ::LocalFree (descriptor);
    return same;
}
} // namespace

// In the user's local (not roaming) application data: locks belong to this computer. Windows
// gives that folder to the user alone, and what is made in it inherits that.
juce::File unitLockFolder()
{
    return juce::File::getSpecialLocation (juce::File::windowsLocalAppData)
        .getChildFile ("Velmora_Audio")
        .getChildFile ("Pellaro_PX3_Control")
        .getChildFile ("Unit locks");
}

bool makePrivateFolder (const juce::File& folder)
{
    folder.createDirectory();

    // A junction or symbolic link to another folder is no private folder, whoever made it.
    const auto attributes = ::GetFileAttributesW (folder.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0
        && isOwnedByThisUser (folder);
}

UnitLockFile::UnitLockFile (const juce::File& file, Opening opening)
{
    // Shared for reading and writing, so that another program can open it to ask about the lock.
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than what it points to, and a link
    // is then refused. The security attributes keep the handle from child programs.
    SECURITY_ATTRIBUTES notInherited { sizeof (SECURITY_ATTRIBUTES), nullptr, FALSE };
    const auto opened = ::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, &notInherited,
                                       opening == Opening::createIfMissing ? OPEN_ALWAYS : OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return;

    BY_HANDLE_FILE_INFORMATION info {};
    if (! ::GetFileInformationByHandle (opened, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    {
        ::CloseHandle (opened);
        return;
    }

    handle = reinterpret_cast<std::intptr_t> (opened);
}

UnitLockFile::~UnitLockFile()
{
    if (isOpen())
        ::CloseHandle (handleOf (handle));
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
            ::CloseHandle (handleOf (handle));

        handle = std::exchange (other.handle, closed);
        locked = std::exchange (other.locked, false);
    }

    return *this;
}

bool UnitLockFile::tryLock()
{
    locked = locked || (isOpen() && lockFirstByte (handleOf (handle), LOCKFILE_EXCLUSIVE_LOCK));
    return locked;
}

bool UnitLockFile::isHeldElsewhere() const
{
    if (! isOpen() || locked)
        return false;

    // Windows cannot tell about a lock without taking one: a shared lock is refused while another
    // handle holds the exclusive one, and given back at once otherwise. For that instant another
    // program's tryLock() fails; it asks again on its next round, as for any unit in use.
    if (! lockFirstByte (handleOf (handle), 0))
        return true;

    unlockFirstByte (handleOf (handle));
    return false;
}
} // namespace px3::platform
