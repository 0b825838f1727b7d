// The stand-in for a unit on USB must be no faster than a real one, or the link's tests prove nothing.
#include "VirtualHidBus.h"

#include <hidapi.h>

#include <gtest/gtest.h>

#include <thread>

TEST (VirtualBus, APacedUnitTakesOneReportAtATimeAndReadsWaitForTheirTimeout)
{
    using namespace std::chrono;
    auto unit = px3sim::VirtualHidBus::instance().plug ({ "PX3-PACE" });
    unit->setWriteTime (milliseconds (2));
    auto* device = hid_open (0x6B4D, 0, L"PX3-PACE");
    ASSERT_NE (device, nullptr);

    // Two writers, ten reports each: the unit takes them one after another.
    const unsigned char report[] { 0x02, 38, 1 };
    const auto start = steady_clock::now();
    std::thread other ([&] { for (int i = 0; i < 10; ++i) hid_write (device, report, sizeof (report)); });
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (hid_write (device, report, sizeof (report)), 3);
    other.join();
    EXPECT_GE (steady_clock::now() - start, milliseconds (40));
    EXPECT_EQ (unit->writtenReports().size(), 20u);

    // Nothing to read: the read waits out its timeout.
    unsigned char buffer[62] {};
    const auto readStart = steady_clock::now();
    EXPECT_EQ (hid_read_timeout (device, buffer, sizeof (buffer), 30), 0);
    EXPECT_GE (steady_clock::now() - readStart, milliseconds (30));

    hid_close (device);
    px3sim::VirtualHidBus::instance().unplugAll();
}
