// Holding the message thread while an instance is taken down from another thread.
#include "MessageThread.h"
#include "MessageThreadHold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (MessageThreadHold, NoMessageThreadCallbackRunsWhileItHolds)
{
    std::atomic<int> callbacksRun { 0 };
    std::atomic<bool> stop { false };

    // Keeps the message thread busy with short callbacks from another thread.
    std::thread poster ([&] {
        while (! stop)
        {
            juce::MessageManager::callAsync ([&] { ++callbacksRun; });
            std::this_thread::sleep_for (std::chrono::microseconds (200)); // the posting pace
        }
    });

    // Back to back from one thread, as a host deleting an instance asks several times in a row.
    for (int i = 0; i < 2000; ++i)
        px3::whileMessageThreadIsHeld ([&] {
            const auto before = callbacksRun.load();
            std::this_thread::yield();
            EXPECT_EQ (callbacksRun.load(), before) << "a callback ran while the message thread was held";
        });

    stop = true;
    poster.join();
    px3test::drainMessageThread();
    EXPECT_GT (callbacksRun.load(), 0);
}

TEST (MessageThreadHold, RunsDirectlyOnTheMessageThreadAndUnderAHeldLock)
{
    bool ranOnMessageThread = false;
    px3test::runOnMessageThread ([&] {
        px3::whileMessageThreadIsHeld ([&] { ranOnMessageThread = juce::MessageManager::existsAndIsCurrentThread(); });
    });
    EXPECT_TRUE (ranOnMessageThread);

    // A thread that already holds the message manager's lock must not wait for the thread it holds.
    bool ranUnderLock = false;
    {
        const juce::MessageManagerLock lock;
        ASSERT_TRUE (lock.lockWasGained());
        px3::whileMessageThreadIsHeld ([&] { ranUnderLock = true; });
    }
    EXPECT_TRUE (ranUnderLock);
}
