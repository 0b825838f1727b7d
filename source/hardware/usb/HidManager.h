#pragma once

#include "hardware/LockedValue.h"
#include "hardware/UnitTransport.h"
#include "UsbDeviceList.h"
#include "UsbOpenFailure.h"

#include <hidapi.h>

#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// The USB side of the hardware link: keeps the open unit and speaks the report formats. The
// hardware worker alone opens, writes and closes; while a unit is open, a reader thread of its own
// waits for the unit's reports and hands them to the worker. Other threads only read the attached
// units (enumerated for the whole process by UsbDeviceList), ask whether a unit is open and why an
// open failed, and read its version, none of which waits on the device.
class HidManager : public UnitTransport
{
public:
    static constexpr int answerTimeoutMs = 200;
    static constexpr int readTimeoutMs = 100; // the reader's longest wait, hence the longest a close waits for it

    // stamp: the clock of the host's pending values; wakeWorker: called when a report came.
    HidManager (std::function<std::uint64_t()> stamp, std::function<void()> wakeWorker);
    ~HidManager() override;

    // Serial numbers of the attached units as last enumerated, in enumeration order, duplicates kept.
    juce::StringArray getUsbDevicesIds() const;

    // Why the last open failed (the error of the last device tried); none once one opened, and
    // after a close. Any thread.
    UsbOpenFailure getLastOpenFailure() const { return lastOpenFailure.load(); }

    bool isOpen() const override;
    FirmwareVersion getFirmwareVersion() const override;

    // Opens the first attached device with this serial number that opens, reads its image and
    // version, and starts the reader. When none opens, a unit open before stays open only if no
    // attached device had the serial number (an absent serial number fails, as "other").
    Opened open (const juce::String& serialNumber, std::vector<juce::uint8>& image,
                 const std::function<bool()>& shouldStop) override;
    void close() override;

    void sendControls (const std::vector<int>& changed, const std::vector<juce::uint8>& image) override;
    void sendState (const std::vector<juce::uint8>& image) override;
    void sendHardwareValue (juce::uint8 index, juce::uint8 value) override;
    void sendPresence() override;
    void sendNetworkSettings (const juce::String& settings) override;
    int receive (std::vector<juce::uint8>& buffer, std::uint64_t& stamp) override;

    // An input report as the engine reads it: a report with id 1 loses that byte (the count stays);
    // any other report is a control change, whose bytes 1 and 2 become index and value (count 2).
    static int normaliseReport (std::vector<juce::uint8>& buffer, int count);

    // The state report: 0x04, 0x01, then image bytes 0..34; the rest of its 63 bytes are zero.
    static std::vector<juce::uint8> makeStateReport (const std::vector<juce::uint8>& image);

    // The network settings report for "ip mask gateway mac" ("Automatic" allowed for each);
    // empty when the text is malformed and nothing must be sent.
    static std::vector<juce::uint8> makeNetworkSettingsReport (const juce::String& settings);

private:
    FirmwareVersion askForVersion(); // 0.0.0 when the unit does not answer

    // Reads the answer to a request into buffer: waits up to answerTimeoutMs for a report with id 1.
    // Control changes arriving meanwhile are dropped: the plug-in's own settings are sent to the
    // unit right after it is opened and replace them. Returns the byte count.
    int readAnswer (std::vector<juce::uint8>& buffer);

    void startReading(); // once the open unit has answered its requests
    void readUntilStopped (hid_device* unit);
    void stopReading();

    void writeParameter (juce::uint8 index, juce::uint8 value);
    void writeReport (const juce::uint8* data, size_t length);

    const std::function<std::uint64_t()> stampNow;
    const std::function<void()> wakeWorker;

    hid_device* device = nullptr;   // the worker's alone; the reader reads through its own copy
    std::atomic<bool> deviceOpen { false };
    std::atomic<UsbOpenFailure> lastOpenFailure { UsbOpenFailure::none };
    LockedValue<FirmwareVersion> version;

    // From the reader to the worker, without a lock: front-panel changes with their stamps.
    struct Report
    {
        juce::uint8 index, value;
        std::uint64_t stamp;
    };
    juce::AbstractFifo fifo { 256 };
    std::array<Report, 256> reports {};
    std::thread reader;
    std::atomic<bool> stopReader { false };
    juce::WaitableEvent readerPause; // the reader's wait after a failed read, cut short to stop

    juce::SharedResourcePointer<UsbDeviceList> attachedUnits;

    JUCE_DECLARE_NON_COPYABLE (HidManager)
};
