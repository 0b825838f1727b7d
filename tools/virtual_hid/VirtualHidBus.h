#pragma once

#include "UnitModel.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace px3sim
{
struct UsbIdentity
{
    std::string serialNumber;
    std::uint16_t productId = 0x0001;
    std::uint16_t vendorId = 0x6B4D;
    std::string manufacturer = "Velmora Audio";
    std::string product = "Pellaro PX3";
};

// A unit on the virtual bus: a UnitModel behind USB framing, plus the faults a test can provoke.
// Every member is safe to call from any thread.
class SimulatedUsbUnit
{
public:
    explicit SimulatedUsbUnit (UsbIdentity identity);

    const UsbIdentity identity;

    // Faults.
    void setRefusesToOpen (bool refuses); // hid_open fails with EIO (ERROR_GEN_FAILURE on Windows)
    // hid_open fails with this system error, where each hidapi backend leaves it: errno as hidraw's
    // open(2) sets it (EACCES for a node the user may not open, EBUSY for a unit busy elsewhere), or
    // on Windows CreateFile's error in hid_error (nullptr)'s text (ERROR_SHARING_VIOLATION for a unit
    // another program holds). Zero opens again.
    void setOpenError (int systemError);
    void setSilent (bool silent); // takes messages in but never answers
    void unplug();                // open handles keep existing, but reads and writes fail
    bool isUnplugged() const;

    // How long the unit takes to accept one output report. A real full-speed unit takes about a
    // millisecond a report, and hidraw writes are synchronous: hid_write returns only once the
    // unit has the report, and the unit takes one report at a time. Zero (the default) answers at once.
    void setWriteTime (std::chrono::microseconds time);

    // The unit speaking.
    void sendFrontPanelChange (std::uint8_t index, std::uint8_t value);
    void sendInputReport (Bytes report);

    // What the unit received and holds.
    std::vector<Bytes> writtenReports() const;
    void clearWrittenReports();
    // When the unit last took in a report (the epoch of the steady clock before the first).
    std::chrono::steady_clock::time_point lastWriteTime() const;
    // Waits until some received report satisfies the predicate; returns the first such report.
    bool waitForReport (const std::function<bool (const Bytes&)>& predicate, std::chrono::milliseconds timeout,
                        Bytes* found = nullptr) const;
    UnitModel model() const;
    void editModel (const std::function<void (UnitModel&)>& edit);
    int openHandles() const;
    int openAttempts() const; // every hid_open of this unit, refused or not
    // Every open and close of a handle, in order: "open", "close".
    std::vector<std::string> handleLog() const;
    void clearHandleLog();
    int pendingInputReports() const;

    // Called for every report written to the unit, on the writing thread, before the unit takes it in.
    void setWriteObserver (std::function<void (const Bytes&)> observer);

    // The device side of the hidapi calls. open() returns 0, or the errno a refused open sets.
    int open();
    void close();
    int write (const std::uint8_t* data, std::size_t length);
    int read (std::uint8_t* data, std::size_t length, int timeoutMilliseconds);

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::mutex writing; // one report at a time, as the unit's endpoint takes them
    std::chrono::microseconds writeTime { 0 };
    std::chrono::steady_clock::time_point lastWrite;
    UnitModel unitModel;
    std::deque<Bytes> inputReports;
    std::vector<Bytes> written;
    std::vector<std::string> handleEvents;
    std::function<void (const Bytes&)> writeObserver;
    bool silent = false, unplugged = false;
    int openError = 0;
    int handles = 0, attempts = 0;
};

// The process-wide stand-in for the machine's USB HID devices. The hidapi functions of this
// library answer from it; tests plug and unplug units here.
class VirtualHidBus
{
public:
    static VirtualHidBus& instance();

    std::shared_ptr<SimulatedUsbUnit> plug (UsbIdentity identity);
    void unplug (const std::shared_ptr<SimulatedUsbUnit>& unit); // gone from the bus; its handles fail
    void unplugAll();

    std::vector<std::shared_ptr<SimulatedUsbUnit>> attachedUnits() const;
    int initCalls() const;
    // Reads or writes through a handle that had already been closed (a use after free on real hidapi).
    int staleHandleUses() const;

    // Used by the hidapi functions.
    void noteInit();
    void noteStaleHandleUse();

private:
    VirtualHidBus() = default;

    mutable std::mutex mutex;
    std::vector<std::shared_ptr<SimulatedUsbUnit>> units;
    int inits = 0;
    int staleUses = 0;
};
} // namespace px3sim
