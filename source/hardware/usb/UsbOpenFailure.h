#pragma once

// Why the last open of a USB unit failed (the system's own error behind it: platform/UsbOpenError.h).
enum class UsbOpenFailure
{
    none,         // it opened, or no open failed since the last close
    noPermission, // the node belongs to root: the udev rule is not installed
    busy,         // another program holds the unit
    other         // anything else: gone meanwhile, not found, an I/O error
};

// The udev rule that lets the logged-in user open the units (packaging/udev/ in the source tree).
inline constexpr const char* udevRuleFileName = "70-pellaro-px3.rules";
