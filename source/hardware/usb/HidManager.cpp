#include "HidManager.h"

#include "hardware/UnitProtocol.h"
#include "platform/UsbOpenError.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using namespace px3::unit::usb;

// The unit's serial as hidapi compares it: one wide character per byte of the UTF-8 text.
std::wstring toWideBytes (const juce::String& text)
{
    std::wstring wide;
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        wide.push_back ((wchar_t) (unsigned char) *p);
    return wide;
}

// Appends the four octets of a dotted address ("192.168.1.20") to bytes and returns true;
// appends nothing and returns false unless the text has exactly four parts. Each part counts
// with the low 8 bits of its leading number ("300" gives 44, a non-number 0).
bool appendAddress (const juce::String& address, std::vector<juce::uint8>& bytes)
{
    juce::StringArray parts;
    parts.addTokens (address, ".", "\"");

    if (parts.size() != 4)
        return false;

    for (const auto& part : parts)
        bytes.push_back ((juce::uint8) (part.getIntValue() & 0xff));

    return true;
}
} // namespace

HidManager::HidManager (std::function<std::uint64_t()> stamp, std::function<void()> wake)
    : stampNow (std::move (stamp)), wakeWorker (std::move (wake))
{
}

HidManager::~HidManager()
{
    close();
}

juce::StringArray HidManager::getUsbDevicesIds() const
{
    juce::StringArray ids;
    for (const auto& d : attachedUnits->latest())
        ids.add (d.serialNumber);
    return ids;
}

void HidManager::close()
{
    stopReading(); // before the handle goes: the reader may be inside a read

    if (device != nullptr)
        hid_close (device);
    device = nullptr;
    deviceOpen = false;
    lastOpenFailure = UsbOpenFailure::none;
    version.set ({});
}

bool HidManager::isOpen() const
{
    return deviceOpen;
}

FirmwareVersion HidManager::getFirmwareVersion() const
{
    return version.get();
}

UnitTransport::Opened HidManager::open (const juce::String& serial, std::vector<juce::uint8>& image,
                                        const std::function<bool()>& shouldStop)
{
    if (serial.isEmpty())
        return Opened::failed;

    const auto withSerial = [&] (const std::vector<VelmoraHidDevice>& devices)
    {
        std::vector<VelmoraHidDevice> found;
        std::copy_if (devices.begin(), devices.end(), std::back_inserter (found),
                      [&] (const VelmoraHidDevice& d) { return d.serialNumber == serial; });
        return found;
    };

    // A unit plugged in since the last enumeration is found by one of the worker's own.
    auto candidates = withSerial (attachedUnits->latest());
    if (candidates.empty())
        candidates = withSerial (attachedUnits->refresh());

    const auto wideSerial = toWideBytes (serial);
    auto failure = UsbOpenFailure::other; // when no attached device has the serial number

    for (const auto& entry : candidates)
    {
        if (shouldStop())
            break;

        stopReading();
        if (device != nullptr)
            hid_close (device);

        px3::platform::clearLastUsbOpenError();
        device = hid_open (entry.vendorId, entry.productId, wideSerial.c_str());

        deviceOpen = device != nullptr;
        if (device == nullptr)
        {
            failure = px3::platform::lastUsbOpenFailure();
            continue;
        }

        lastOpenFailure = UsbOpenFailure::none;
        writeReport (stateRequest, sizeof (stateRequest));

        std::vector<juce::uint8> answer ((size_t) inputReportSize, 0);
        const auto answered = readAnswer (answer) > 0;

        version.set (shouldStop() ? FirmwareVersion {} : askForVersion());
        startReading();

        if (! answered)
            return Opened::withoutImage; // the unit said nothing: no settings were read

        // The answer without its report id.
        const auto end = (std::ptrdiff_t) juce::jmin (answer.size(), image.size() + 1);
        std::copy (answer.begin() + 1, answer.begin() + end, image.begin());
        return Opened::withImage;
    }

    lastOpenFailure = failure;
    return Opened::failed;
}

FirmwareVersion HidManager::askForVersion()
{
    writeReport (versionRequest, sizeof (versionRequest));

    std::vector<juce::uint8> answer ((size_t) versionAnswerSize, 0);
    const auto count = readAnswer (answer);

    if (count <= 0)
        return {};

    normaliseReport (answer, count);
    return { answer[0], answer[1], answer[2] };
}

int HidManager::readAnswer (std::vector<juce::uint8>& buffer)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + answerTimeoutMs;
    std::vector<juce::uint8> report (buffer.size(), 0);

    for (;;)
    {
        const auto remaining = juce::jmax (0, (int) std::ceil (deadline - juce::Time::getMillisecondCounterHiRes()));

        if (device == nullptr)
            return -1;

        std::fill (report.begin(), report.end(), 0);
        const auto count = hid_read_timeout (device, report.data(), report.size(), remaining);

        if (count <= 0 || report[0] == answerReportId)
        {
            if (count > 0)
                buffer = report;
            return count;
        }

        if (remaining == 0)
            return 0;
    }
}

void HidManager::startReading()
{
    if (device == nullptr || reader.joinable())
        return;

    stopReader = false;
    readerPause.reset();
    reader = std::thread ([this, unit = device] { readUntilStopped (unit); });
}

void HidManager::stopReading()
{
    if (! reader.joinable())
        return;

    stopReader = true;
    readerPause.signal();
    reader.join(); // at most one read timeout

    // Reports of a unit that is going are of no use to the next one.
    fifo.reset();
}

void HidManager::readUntilStopped (hid_device* unit)
{
    juce::Thread::setCurrentThreadName ("Velmora Hid Reader Thread");
    std::vector<juce::uint8> buffer ((size_t) inputReportSize, 0);

    while (! stopReader)
    {
        // Blocks until the unit says something: no polling while it is quiet.
        const auto count = hid_read_timeout (unit, buffer.data(), (size_t) inputReportSize, readTimeoutMs);

        if (count < 0)
        {
            readerPause.wait (readTimeoutMs); // an unplugged unit fails at once: do not spin
            continue;
        }

        if (normaliseReport (buffer, count) != 2)
            continue;

        {
            const auto scope = fifo.write (1);
            if (scope.blockSize1 == 0)
                continue; // the worker is far behind: the report is dropped, as a full hidraw buffer would

            reports[(size_t) scope.startIndex1] = { buffer[0], buffer[1], stampNow() };
        }

        wakeWorker(); // once the report is in: the scope above hands it over when it ends
    }
}

int HidManager::receive (std::vector<juce::uint8>& buffer, std::uint64_t& stamp)
{
    const auto scope = fifo.read (1);
    if (scope.blockSize1 == 0)
        return 0;

    const auto& report = reports[(size_t) scope.startIndex1];
    buffer[0] = report.index;
    buffer[1] = report.value;
    stamp = report.stamp;
    return 2;
}

void HidManager::sendControls (const std::vector<int>&, const std::vector<juce::uint8>& image)
{
    sendState (image); // one state report carries every change
}

void HidManager::sendState (const std::vector<juce::uint8>& image)
{
    const auto report = makeStateReport (image);
    writeReport (report.data(), report.size());
}

void HidManager::sendHardwareValue (juce::uint8 index, juce::uint8 value)
{
    writeParameter (index, value);
}

void HidManager::sendPresence()
{
    for (const auto index : px3::unit::usbPresenceIndices)
        writeParameter (index, px3::unit::usbPresenceValue);
}

void HidManager::sendNetworkSettings (const juce::String& settings)
{
    const auto report = makeNetworkSettingsReport (settings);
    if (! report.empty())
        writeReport (report.data(), report.size());
}

int HidManager::normaliseReport (std::vector<juce::uint8>& buffer, int count)
{
    if (count <= 0 || buffer.size() < 3)
        return count;

    if (buffer[0] == answerReportId)
    {
        std::copy (buffer.begin() + 1, buffer.end(), buffer.begin());
        return count;
    }

    buffer[0] = buffer[1];
    buffer[1] = buffer[2];
    return 2;
}

void HidManager::writeParameter (juce::uint8 index, juce::uint8 value)
{
    const juce::uint8 report[] { controlReportId, index, value };
    writeReport (report, sizeof (report));
}

void HidManager::writeReport (const juce::uint8* data, size_t length)
{
    // hidraw writes are synchronous: this returns once the unit has the report, so there is
    // never more than one in flight.
    if (device != nullptr)
        hid_write (device, data, length);
}

std::vector<juce::uint8> HidManager::makeStateReport (const std::vector<juce::uint8>& image)
{
    std::vector<juce::uint8> report ((size_t) stateReportSize, 0);
    report[0] = dataReportId;
    report[1] = stateData;
    std::copy_n (image.begin(), juce::jmin ((size_t) px3::unit::controlCount, image.size()), report.begin() + 2);
    return report;
}

std::vector<juce::uint8> HidManager::makeNetworkSettingsReport (const juce::String& settings)
{
    juce::StringArray items;
    items.addTokens (settings, " ", "\"");

    if (items.size() != 4)
        return {};

    for (int i = 0; i < 3; ++i)
        if (items[i] == "Automatic")
            items.set (i, "0.0.0.0");

    if (items[3] == "Automatic")
        items.set (3, "00:00:00:00:00:00");

    std::vector<juce::uint8> report { dataReportId, networkSettingsData };

    for (int i = 0; i < 3; ++i)
        if (! appendAddress (items[i], report))
            return {};

    juce::StringArray mac;
    mac.addTokens (items[3], ":", "\"");

    if (mac.size() != 6)
        return {};

    for (const auto& part : mac)
        report.push_back ((juce::uint8) (part.getHexValue32() & 0xff));

    return report;
}
