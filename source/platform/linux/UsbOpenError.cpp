/*
 * Reads errno, which was zeroed before the open, to tell a missing permission or a busy unit from
 * any other failure, including 0.
 */
#include "platform/UsbOpenError.h"

#include <cerrno>

namespace px3::platform
{
void clearLastUsbOpenError()
{
    errno = 0;
}

UsbOpenFailure lastUsbOpenFailure()
{
    switch (errno)
    {
        case EACCES:
        case EPERM: return UsbOpenFailure::noPermission;
        case EBUSY: return UsbOpenFailure::busy;
        default: return UsbOpenFailure::other;
    }
}
} // namespace px3::platform
