#pragma once

#include "HardwareParameters.h"
#include "VelmoraHidDevice.h"

#include <hidapi.h>

#include <functional>
#include <vector>

// The USB side of the hardware link: finds the maker's HID devices, keeps the open one and speaks
// the report formats. The hardware worker alone opens, reads and writes; other threads only
// enumerate, refresh the cached list and ask whether a unit is open.
class HidManager
{
public:
    static constexpr juce::uint16 velmoraVendorId = 0x6B4D;
    static constexpr int reportSize = 62;          // input buffers
    static constexpr int stateReportSize = 63;     // 0x04, 0x01, image bytes 0..60
    static constexpr int versionBufferSize = 38;
    static constexpr int answerTimeoutMs = 200;

    explicit HidManager (juce::uint16 vendorIdToUse = velmoraVendorId);
    ~HidManager();

    std::vector<VelmoraHidDevice> getHidDevices() const; // a fresh enumeration
    juce::StringArray getUsbDevicesIds() const;          // serial numbers, enumeration order, duplicates kept
    void refreshDevices();                               // replaces the cached list the open procedure searches

    void closeDevice();
    bool isOpen() const;
    juce::String getSerialNumber() const;
    void setSerialNumber (const juce::String& serial);

    // Opens the first cached device with this serial number that opens, and reads its state into
    // `state` (62 zero bytes on entry; image bytes 0..60 on success). Returns false when none
    // opened; a unit open before stays open only if no cached device had the serial number.
    // `shouldStop` is asked between attempts so that an engine being destroyed is not held up.
    bool openBySerialNumber (const juce::String& serial, std::vector<juce::uint8>& state,
                             const std::function<bool()>& shouldStop = {});

    FirmwareVersion sendGetVersionHidReport(); // 0.0.0 when the unit does not answer
    int readReport (std::vector<juce::uint8>& buffer); // one poll without waiting; -1 when nothing is open

    void writeParameter (juce::uint8 index, juce::uint8 value);
    void writeReport (const juce::uint8* data, size_t length);

    // An input report as the engine reads it: a report with id 1 loses that byte (the count stays);
    // any other report is a control change, whose bytes 1 and 2 become index and value (count 2).
    static int normaliseReport (std::vector<juce::uint8>& buffer, int count);

    // The state report: 0x04, 0x01, then image bytes 0..34; the rest of its 63 bytes are zero.
    static std::vector<juce::uint8> makeStateReport (const std::vector<juce::uint8>& image);

    // The network settings report for "ip mask gateway mac" ("Automatic" allowed for each);
    // empty when the text is malformed and nothing must be sent.
    static std::vector<juce::uint8> makeNetworkSettingsReport (const juce::String& settings);

private:
    // Reads the answer to a request into buffer: waits up to answerTimeoutMs for a report with id 1.
    // Control changes arriving meanwhile are dropped: the plug-in's own settings are sent to the
    // unit right after it is opened and replace them. Holds deviceLock. Returns the byte count.
    int readAnswer (std::vector<juce::uint8>& buffer);

    const juce::uint16 vendorId;

    hid_device* device = nullptr;
    juce::CriticalSection deviceLock; // every use of `device`, reads and writes included

    std::vector<VelmoraHidDevice> devices; // replaced on the message thread, searched by the worker
    juce::CriticalSection devicesLock;

    juce::String serialNumber;
    juce::CriticalSection serialNumberLock;

    JUCE_DECLARE_NON_COPYABLE (HidManager)
};
