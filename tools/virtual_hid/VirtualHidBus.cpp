/*
 * Replaces the hidapi calls with functions that serve units kept on a process-wide virtual bus, so
 * code written against hidapi can be tested without hardware. Tests plug SimulatedUsbUnit objects
 * into the bus; enumeration and hid_open walk them in plug order. Each opened handle wraps a
 * shared pointer to its unit. A write is fed to the unit's UnitModel, and the answers are queued
 * as input reports that reads hand out one at a time. Each unit guards its state with one mutex
 * and wakes waiters through a condition variable, so test threads can wait for writes, inject
 * reports, unplug units, refuse opens or slow down writes.
 */
#include "VirtualHidBus.h"

#include <hidapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

namespace px3sim
{
//==============================================================================
SimulatedUsbUnit::SimulatedUsbUnit (UsbIdentity identityToUse) : identity (std::move (identityToUse)) {}

// True makes opens fail with the platform's generic I/O error; false clears any open error.
void SimulatedUsbUnit::setRefusesToOpen (bool refuses)
{
   #ifdef _WIN32
    setOpenError (refuses ? 31 : 0); // ERROR_GEN_FAILURE
   #else
    setOpenError (refuses ? EIO : 0);
   #endif
}

void SimulatedUsbUnit::setOpenError (int systemError)
{
    std::lock_guard<std::mutex> lock (mutex);
    openError = systemError;
}

void SimulatedUsbUnit::setSilent (bool shouldBeSilent)
{
    std::lock_guard<std::mutex> lock (mutex);
    silent = shouldBeSilent;
}

// Waking every waiter makes blocked reads return -1 at once and lets waitForReport recheck.
void SimulatedUsbUnit::unplug()
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        unplugged = true;
    }
    changed.notify_all();
}

void SimulatedUsbUnit::setWriteTime (std::chrono::microseconds time)
{
    std::lock_guard<std::mutex> lock (mutex);
    writeTime = time;
}

bool SimulatedUsbUnit::isUnplugged() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return unplugged;
}

// The model change and the queued report happen under one lock, so a reader never sees one without
// the other. The report is queued even when the unit is silent, because silence drops only answers
// to writes.
void SimulatedUsbUnit::sendFrontPanelChange (std::uint8_t index, std::uint8_t value)
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        inputReports.push_back (unitModel.frontPanelUsbReport (index, value));
    }
    changed.notify_all();
}

void SimulatedUsbUnit::sendInputReport (Bytes report)
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        inputReports.push_back (std::move (report));
    }
    changed.notify_all();
}

std::vector<Bytes> SimulatedUsbUnit::writtenReports() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return written;
}

void SimulatedUsbUnit::clearWrittenReports()
{
    std::lock_guard<std::mutex> lock (mutex);
    written.clear();
}

std::chrono::steady_clock::time_point SimulatedUsbUnit::lastWriteTime() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return lastWrite;
}

// Searches every report written since the last clear, not only new ones, so it returns true at
// once if a match is already there; clear first to wait for a fresh write. found receives the
// first match. Any notification rechecks the predicate, but an unplug alone does not end the wait.
// It returns false on timeout.
bool SimulatedUsbUnit::waitForReport (const std::function<bool (const Bytes&)>& predicate,
                                      std::chrono::milliseconds timeout, Bytes* found) const
{
    std::unique_lock<std::mutex> lock (mutex);
    const auto match = [&]
    {
        const auto it = std::find_if (written.begin(), written.end(), predicate);
        if (it == written.end())
            return false;
        if (found != nullptr)
            *found = *it;
        return true;
    };
    return changed.wait_for (lock, timeout, match);
}

UnitModel SimulatedUsbUnit::model() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return unitModel;
}

// The edit runs under the unit's non-recursive mutex, so it must not call other locking methods of
// the same unit.
void SimulatedUsbUnit::editModel (const std::function<void (UnitModel&)>& edit)
{
    std::lock_guard<std::mutex> lock (mutex);
    edit (unitModel);
}

int SimulatedUsbUnit::openHandles() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return handles;
}

std::vector<std::string> SimulatedUsbUnit::handleLog() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return handleEvents;
}

void SimulatedUsbUnit::clearHandleLog()
{
    std::lock_guard<std::mutex> lock (mutex);
    handleEvents.clear();
}

int SimulatedUsbUnit::pendingInputReports() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return (int) inputReports.size();
}

void SimulatedUsbUnit::setWriteObserver (std::function<void (const Bytes&)> observer)
{
    std::lock_guard<std::mutex> lock (mutex);
    writeObserver = std::move (observer);
}

int SimulatedUsbUnit::openAttempts() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return attempts;
}

// Every attempt is counted, including failures. An unplugged unit reports ENODEV even when an open
// error is also set.
int SimulatedUsbUnit::open()
{
    std::lock_guard<std::mutex> lock (mutex);
    ++attempts;
    if (unplugged)
        return ENODEV;
    if (openError != 0)
        return openError;
    ++handles;
    handleEvents.push_back ("open");
    return 0;
}

void SimulatedUsbUnit::close()
{
    std::lock_guard<std::mutex> lock (mutex);
    --handles;
    handleEvents.push_back ("close");
}

// The writing mutex lets only one transfer run at a time. The state mutex is released during the
// simulated transfer time and the observer call, so reads, report injection and queries continue
// meanwhile. Because the observer runs unlocked, it may call sendInputReport, and those reports
// queue ahead of the model's answers.
int SimulatedUsbUnit::write (const std::uint8_t* data, std::size_t length)
{
    Bytes report (data, data + length);
    std::lock_guard<std::mutex> oneAtATime (writing);

    std::function<void (const Bytes&)> observer;
    std::chrono::microseconds takes {};
    {
        std::lock_guard<std::mutex> lock (mutex);
        // An unplugged unit rejects the write before any delay; the report is not recorded and the
        // observer is not called.
        if (unplugged)
            return -1;
        observer = writeObserver;
        takes = writeTime;
    }

    // The transfer itself; reads go on meanwhile.
    if (takes.count() > 0)
        std::this_thread::sleep_for (takes);

    // Before the unit answers, so that an observer can make the unit say something first.
    if (observer)
        observer (report);

    {
        std::lock_guard<std::mutex> lock (mutex);
        written.push_back (report);
        lastWrite = std::chrono::steady_clock::now();
        // A silent unit still applies the write to its model; only the answers are dropped.
        auto answers = unitModel.receiveUsbReport (data, length);
        if (! silent)
            for (auto& answer : answers)
                inputReports.push_back (std::move (answer));
    }

    changed.notify_all();
    return (int) length;
}

// A negative timeout waits indefinitely, zero polls without waiting, and a positive value waits up
// to that many milliseconds. Unplugging wins over queued reports. A report longer than the buffer
// is cut and the rest is lost; for example, a 62-byte state answer read into 32 bytes yields 32.
int SimulatedUsbUnit::read (std::uint8_t* data, std::size_t length, int timeoutMilliseconds)
{
    std::unique_lock<std::mutex> lock (mutex);
    const auto ready = [this] { return unplugged || ! inputReports.empty(); };

    if (timeoutMilliseconds < 0)
        changed.wait (lock, ready);
    else if (timeoutMilliseconds > 0)
        changed.wait_for (lock, std::chrono::milliseconds (timeoutMilliseconds), ready);

    if (unplugged)
        return -1;
    if (inputReports.empty())
        return 0;

    const auto report = std::move (inputReports.front());
    inputReports.pop_front();
    const auto count = std::min (length, report.size());
    std::memcpy (data, report.data(), count);
    return (int) count;
}

//==============================================================================
VirtualHidBus& VirtualHidBus::instance()
{
    // Created on first use; every hidapi call and every test share this one bus.
    static VirtualHidBus bus;
    return bus;
}

std::shared_ptr<SimulatedUsbUnit> VirtualHidBus::plug (UsbIdentity identity)
{
    auto unit = std::make_shared<SimulatedUsbUnit> (std::move (identity));
    std::lock_guard<std::mutex> lock (mutex);
    units.push_back (unit);
    return unit;
}

// The unit is marked first so waiting threads wake. Open handles still hold their shared pointers,
// so the unit outlives its removal from the list.
void VirtualHidBus::unplug (const std::shared_ptr<SimulatedUsbUnit>& unit)
{
    unit->unplug();
    std::lock_guard<std::mutex> lock (mutex);
    units.erase (std::remove (units.begin(), units.end(), unit), units.end());
}

void VirtualHidBus::unplugAll()
{
    // Iterates over a copy, because unplug edits the list and takes the bus lock.
    for (auto& unit : attachedUnits())
        unplug (unit);
}

std::vector<std::shared_ptr<SimulatedUsbUnit>> VirtualHidBus::attachedUnits() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return units;
}

int VirtualHidBus::initCalls() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return inits;
}

int VirtualHidBus::staleHandleUses() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return staleUses;
}

void VirtualHidBus::noteInit()
{
    std::lock_guard<std::mutex> lock (mutex);
    ++inits;
}

void VirtualHidBus::noteStaleHandleUse()
{
    std::lock_guard<std::mutex> lock (mutex);
    ++staleUses;
}
} // namespace px3sim

//==============================================================================
// The hidapi calls, answered by the virtual bus.

struct hid_device_
{
    // Keeps the unit alive for as long as the handle exists, even after it is unplugged.
    std::shared_ptr<px3sim::SimulatedUsbUnit> unit;
    bool closed = false;
};

namespace
{
// Closed handles are kept (marked closed) rather than freed, so that a read or write through a
// handle that was already closed is counted instead of touching freed memory.
std::mutex handlesMutex;
// hidapi's global error text; one per thread here, so that tests opening units on several threads
// each read their own.
std::wstring& lastGlobalError()
{
    thread_local std::wstring text;
    return text;
}

std::vector<std::unique_ptr<hid_device_>>& allHandles()
{
    // Entries are never removed, so the list grows by one per successful open, and every returned
    // pointer stays valid until the process ends.
    static std::vector<std::unique_ptr<hid_device_>> handles;
    return handles;
}

// Returns nothing for a null or closed handle, so the callers below answer -1. A closed handle is
// also counted as a stale use.
std::shared_ptr<px3sim::SimulatedUsbUnit> unitOf (hid_device* device)
{
    std::lock_guard<std::mutex> lock (handlesMutex);
    if (device == nullptr)
        return {};
    if (device->closed)
    {
        px3sim::VirtualHidBus::instance().noteStaleHandleUse();
        return {};
    }
    return device->unit;
}

wchar_t* wideCopy (const std::string& text)
{
    // One wide character per byte, as the plug-in builds the serial it opens by.
    auto* copy = static_cast<wchar_t*> (std::calloc (text.size() + 1, sizeof (wchar_t)));
    for (std::size_t i = 0; i < text.size(); ++i)
        copy[i] = (wchar_t) (unsigned char) text[i];
    return copy;
}

bool matches (const px3sim::UsbIdentity& identity, unsigned short vendorId, unsigned short productId)
{
    // An id of 0 matches any device.
    return (vendorId == 0 || identity.vendorId == vendorId) && (productId == 0 || identity.productId == productId);
}
} // namespace

extern "C"
{
int HID_API_EXPORT HID_API_CALL hid_init (void)
{
    px3sim::VirtualHidBus::instance().noteInit();
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit (void)
{
    return 0;
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate (unsigned short vendor_id, unsigned short product_id)
{
    // Entries are appended through a pointer to the tail's next field, which keeps plug order. No
    // matches return null. calloc leaves every unfilled field zero and the last next null.
    hid_device_info* first = nullptr;
    hid_device_info** next = &first;

    for (const auto& unit : px3sim::VirtualHidBus::instance().attachedUnits())
    {
        const auto& id = unit->identity;
        if (! matches (id, vendor_id, product_id))
            continue;

        auto* info = static_cast<hid_device_info*> (std::calloc (1, sizeof (hid_device_info)));
        info->path = strdup (("virtual:" + id.serialNumber).c_str());
        info->vendor_id = id.vendorId;
        info->product_id = id.productId;
        info->serial_number = wideCopy (id.serialNumber);
        info->manufacturer_string = wideCopy (id.manufacturer);
        info->product_string = wideCopy (id.product);
        *next = info;
        next = &info->next;
    }

    return first;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration (struct hid_device_info* devs)
{
    while (devs != nullptr)
    {
        auto* next = devs->next;
        std::free (devs->path);
        std::free (devs->serial_number);
        std::free (devs->manufacturer_string);
        std::free (devs->product_string);
        std::free (devs);
        devs = next;
    }
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open (unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number)
{
    // Failures on other platforms report through errno instead, so this text only ever gets set on
    // Windows.
    lastGlobalError().clear(); // hidapi forgets the last error at each open
    // Like hidapi: the first attached device that matches is the one tried, and only that one.
    for (const auto& unit : px3sim::VirtualHidBus::instance().attachedUnits())
    {
        const auto& id = unit->identity;
        if (! matches (id, vendor_id, product_id))
            continue;

        // The serial is widened the same way as in enumeration, so a serial read from an
        // enumeration entry matches when passed back here.
        if (serial_number != nullptr)
        {
            auto* wide = wideCopy (id.serialNumber);
            const bool same = std::wcscmp (wide, serial_number) == 0;
            std::free (wide);
            if (! same)
                continue;
        }

        if (const auto error = unit->open(); error != 0)
        {
           #ifdef _WIN32
            // As hidapi's Windows backend records CreateFile's error for hid_error (nullptr).
            wchar_t text[64];
            std::swprintf (text, 64, L"open_device: (0x%08X) refused", (unsigned) error);
            lastGlobalError() = text;
           #else
            errno = error; // as hidapi's hidraw backend leaves open(2)'s error
           #endif
            return nullptr;
        }

        std::lock_guard<std::mutex> lock (handlesMutex);
        allHandles().push_back (std::make_unique<hid_device_> (hid_device_ { unit }));
        return allHandles().back().get();
    }

    return nullptr;
}

// Closing an already-closed handle counts a stale use and does not lower the unit's handle count
// again.
void HID_API_EXPORT HID_API_CALL hid_close (hid_device* dev)
{
    if (auto unit = unitOf (dev))
    {
        {
            std::lock_guard<std::mutex> lock (handlesMutex);
            dev->closed = true;
        }
        unit->close();
    }
}

int HID_API_EXPORT HID_API_CALL hid_write (hid_device* dev, const unsigned char* data, size_t length)
{
    auto unit = unitOf (dev);
    return unit != nullptr ? unit->write (data, length) : -1;
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout (hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    auto unit = unitOf (dev);
    return unit != nullptr ? unit->read (data, length, milliseconds) : -1;
}

int HID_API_EXPORT HID_API_CALL hid_read (hid_device* dev, unsigned char* data, size_t length)
{
    // Blocks until a report arrives or the unit is unplugged.
    return hid_read_timeout (dev, data, length, -1);
}

const wchar_t* HID_API_EXPORT_CALL hid_error (hid_device*)
{
    // Returns "Success" whenever no open failure has been recorded on this thread since the last
    // hid_open.
    return lastGlobalError().empty() ? L"Success" : lastGlobalError().c_str();
}
} // extern "C"
