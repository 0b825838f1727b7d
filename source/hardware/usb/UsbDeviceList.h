#pragma once

#include "VelmoraHidDevice.h"

#include <juce_core/juce_core.h>

#include <vector>

// The maker's USB units attached to the computer, enumerated for every instance of the process
// on a thread of its own: instances share one through juce::SharedResourcePointer and read its
// latest result, so no instance enumerates on the message thread.
class UsbDeviceList : private juce::Thread
{
public:
    static constexpr int intervalMs = 500;
    static constexpr juce::uint16 vendorId = 0x6B4D;

    UsbDeviceList();
    ~UsbDeviceList() override;

    // The result of the last enumeration, at most about intervalMs old. Any thread; never waits
    // for an enumeration.
    std::vector<VelmoraHidDevice> latest() const;

    // Enumerates at once on the calling thread (a hardware worker that cannot wait for the next
    // round) and keeps the result for everyone.
    std::vector<VelmoraHidDevice> refresh();

private:
    void run() override;

    mutable juce::CriticalSection lock; // held only to copy the list in or out
    std::vector<VelmoraHidDevice> devices;

    JUCE_DECLARE_NON_COPYABLE (UsbDeviceList)
};
