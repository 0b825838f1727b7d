#include "platform/WorkerSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

// A wake() that races with the worker emptying the pipe must never be lost: afterwards every
// wake() has to end the worker's next wait. A lost wake-up leaves a worker that sleeps without
// limit unable to stop, so the final wait here is long and only its ending is checked.
TEST (WorkerSignal, WakesThatRaceWithTheWorkerNeverSilenceLaterWakes)
{
    WorkerSignal signal;
    std::atomic<bool> producing { true };

    std::thread worker ([&]
    {
        while (producing)
            signal.waitForReadable (-1, 20);
    });

    // Uneven gaps between wakes make some of them land while the worker is emptying the pipe.
    std::atomic<unsigned> spin { 0 };
    for (unsigned round = 0; round < 30000; ++round)
    {
        signal.wake();
        for (unsigned i = 0; i < (round * 2654435761u) % 3000; ++i)
            spin.fetch_add (1, std::memory_order_relaxed);
    }

    producing = false;
    worker.join();

    using Clock = std::chrono::steady_clock;
    signal.wake();
    const auto started = Clock::now();
    signal.waitForReadable (-1, 20000);
    EXPECT_LT (Clock::now() - started, std::chrono::seconds (10)) << "a wake() was lost";
}

TEST (WorkerSignal, ReportsAReadableSocketAndTimesOutWithoutOne)
{
    int ends[2] {};
    ASSERT_EQ (::pipe (ends), 0);

    WorkerSignal signal;
    EXPECT_FALSE (signal.waitForReadable (ends[0], 0));

    const char byte = 1;
    ASSERT_EQ (::write (ends[1], &byte, 1), 1);
    EXPECT_TRUE (signal.waitForReadable (ends[0], 1000));

    // A wake alone ends the wait but does not claim the socket is readable.
    char drained {};
    ASSERT_EQ (::read (ends[0], &drained, 1), 1);
    signal.wake();
    EXPECT_FALSE (signal.waitForReadable (ends[0], 1000));

    ::close (ends[0]);
    ::close (ends[1]);
}
