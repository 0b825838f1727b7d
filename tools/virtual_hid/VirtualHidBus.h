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
    void setRefusesToOpen (bool refuses);
    void setSilent (bool silent); // takes messages in but never answers
    void unplug();                // open handles keep existing, but reads and writes fail
    bool isUnplugged() const;

    // The unit speaking.
    void sendFrontPanelChange (std::uint8_t index, std::uint8_t value);
    void sendInputReport (Bytes report);

    // What the unit received and holds.
    std::vector<Bytes> writtenReports() const;
    void clearWrittenReports();
    // Waits until some received report satisfies the predicate; returns the first such report.
    bool waitForReport (const std::function<bool (const Bytes&)>& predicate, std::chrono::milliseconds timeout,
                        Bytes* found = nullptr) const;
    UnitModel model() const;
    void editModel (const std::function<void (UnitModel&)>& edit);
    int openHandles() const;
    int pendingInputReports() const;

    // Called for every report written to the unit, on the writing thread, before the unit takes it in.
    void setWriteObserver (std::function<void (const Bytes&)> observer);

    // The device side of the hidapi calls.
    bool open();
    void close();
    int write (const std::uint8_t* data, std::size_t length);
    int read (std::uint8_t* data, std::size_t length, int timeoutMilliseconds);

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    UnitModel unitModel;
    std::deque<Bytes> inputReports;
    std::vector<Bytes> written;
    std::function<void (const Bytes&)> writeObserver;
    bool refusesToOpen = false, silent = false, unplugged = false;
    int handles = 0;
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
