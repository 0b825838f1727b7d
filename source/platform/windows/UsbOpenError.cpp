#include "platform/UsbOpenError.h"

#include <hidapi.h>

#include <windows.h>

#include <cwchar>

namespace px3::platform
{
// hidapi forgets its last error at each hid_open (its hid_init starts afresh), so nothing is left
// over from an earlier open to clear.
void clearLastUsbOpenError() {}

// GetLastError() no longer holds CreateFile's error when hid_open returns: the backend closes its
// handles on the way out. It records the code in its error text, "open_device: (0x00000020) ...".
UsbOpenFailure lastUsbOpenFailure()
{
    constexpr const wchar_t* prefix = L"open_device: (0x";
    const auto* text = hid_error (nullptr);
    if (text == nullptr || std::wcsncmp (text, prefix, std::wcslen (prefix)) != 0)
        return UsbOpenFailure::other;

    switch (std::wcstoul (text + std::wcslen (prefix), nullptr, 16))
    {
        case ERROR_SHARING_VIOLATION:
        case ERROR_ACCESS_DENIED: return UsbOpenFailure::busy;
        default: return UsbOpenFailure::other;
    }
}
} // namespace px3::platform
