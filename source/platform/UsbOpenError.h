#pragma once

#include "hardware/usb/UsbOpenFailure.h"

namespace px3::platform
{
// hidapi tells only that hid_open failed; why is left in the system's last error by the backend
// of each system. Clear it before the open, read it after a failed one.
void clearLastUsbOpenError();

// Why the last hid_open failed. Linux (hidraw backend): open(2)'s errno on the unit's node, EACCES
// or EPERM without the udev rule, EBUSY while another program holds it. Windows (the backend's
// CreateFile): GetLastError(), ERROR_ACCESS_DENIED or ERROR_SHARING_VIOLATION for a unit another
// program holds. macOS (IOHIDDeviceOpen): kIOReturnExclusiveAccess for busy, kIOReturnNotPermitted.
UsbOpenFailure lastUsbOpenFailure();
} // namespace px3::platform
