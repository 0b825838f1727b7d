/*
 * Hands work from the test thread to JUCE's message thread and blocks until it has run;
 * drainMessageThread and settle are empty round trips through runOnMessageThread, and waitUntil
 * polls on the caller's thread.
 */
#include "MessageThread.h"

#include <thread>

namespace px3test
{
void runOnMessageThread (std::function<void()> fn)
{
    // Called on the message thread itself, posting and waiting would block the only thread that
    // could run fn.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        fn();
        return;
    }

    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&] { fn(); done.signal(); });
    done.wait();
}

void drainMessageThread()
{
    runOnMessageThread ([] {});
}

void settle (int rounds)
{
    for (int i = 0; i < rounds; ++i)
        drainMessageThread();
}

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

bool waitUntil (std::function<bool()> predicate, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    while (! predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return true;
}
} // namespace px3test
