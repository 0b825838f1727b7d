#include "UsbDeviceList.h"

#include <hidapi.h>

namespace
{
juce::String fromWide (const wchar_t* text)
{
    return text != nullptr ? juce::String (text) : juce::String();
}

std::vector<VelmoraHidDevice> enumerate (juce::uint16 vendorId)
{
    std::vector<VelmoraHidDevice> found;
    auto* list = hid_enumerate (vendorId, 0);

    for (auto* entry = list; entry != nullptr; entry = entry->next)
        found.push_back ({ fromWide (entry->manufacturer_string), fromWide (entry->product_string),
                           fromWide (entry->serial_number), entry->vendor_id, entry->product_id });

    hid_free_enumeration (list);
    return found;
}
} // namespace

UsbDeviceList::UsbDeviceList() : juce::Thread ("Velmora Usb Devices Thread")
{
    hid_init(); // before any thread of the process enumerates
    startThread();
}

UsbDeviceList::~UsbDeviceList()
{
    stopThread (2000); // an enumeration is short; the wait between them ends at once
}

std::vector<VelmoraHidDevice> UsbDeviceList::latest() const
{
    const juce::ScopedLock sl (lock);
    return devices;
}

std::vector<VelmoraHidDevice> UsbDeviceList::refresh()
{
    auto fresh = enumerate (vendorId); // without holding the lock readers take
    const juce::ScopedLock sl (lock);
    devices = fresh;
    return fresh;
}

void UsbDeviceList::run()
{
    while (! threadShouldExit())
    {
        refresh();
        wait (intervalMs);
    }
}
