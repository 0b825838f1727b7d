#pragma once

#include <cerrno>

// Why the last open of a USB unit failed. With hidapi's hidraw backend, hid_open returns no handle
// and errno holds the error of open(2) on the unit's /dev/hidraw node.
enum class UsbOpenFailure
{
    none,         // it opened, or no open failed since the last close
    noPermission, // the node belongs to root: the udev rule is not installed (EACCES, EPERM)
    busy,         // another program holds the unit (EBUSY)
    other         // anything else: gone meanwhile, not found, an I/O error
};

inline UsbOpenFailure usbOpenFailureOf (int errnoValue)
{
    switch (errnoValue)
    {
        case EACCES:
        case EPERM: return UsbOpenFailure::noPermission;
        case EBUSY: return UsbOpenFailure::busy;
        default: return UsbOpenFailure::other;
    }
}

// The udev rule that lets the logged-in user open the units (packaging/udev/ in the source tree).
inline constexpr const char* udevRuleFileName = "70-pellaro-px3.rules";
