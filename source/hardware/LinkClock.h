#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The time a unit's link keeps its deadlines and hold times by, in milliseconds. The product runs
// on the steady clock; tests put a clock they move by hand in its place, so that a rule that waits
// for time to pass is tested by moving the clock instead of by sleeping.
//
// now() takes no lock and allocates nothing: hosts reach it from their audio threads.
class LinkClock
{
public:
    virtual ~LinkClock() = default;
    virtual std::int64_t now() const noexcept = 0;

    // The steady clock, shared by every link of the process.
    static LinkClock& steady() noexcept;
};

// A clock that stands still until it is moved.
class ManualLinkClock : public LinkClock
{
public:
    std::int64_t now() const noexcept override { return ms.load (std::memory_order_acquire); }
    void advance (std::int64_t byMs) noexcept { ms.fetch_add (byMs, std::memory_order_acq_rel); }

private:
    std::atomic<std::int64_t> ms { 1000000 };
};
