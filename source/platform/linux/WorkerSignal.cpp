#include "platform/WorkerSignal.h"

#include <atomic>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// A pipe: wake() writes a byte to it, and every wait watches its read end beside the sockets.
struct WorkerSignal::WakeChannel
{
    WakeChannel()
    {
        int ends[2] {};
        if (::pipe2 (ends, O_NONBLOCK | O_CLOEXEC) == 0)
        {
            readEnd = ends[0];
            writeEnd = ends[1];
        }
    }

    ~WakeChannel()
    {
        if (readEnd >= 0)
            ::close (readEnd);
        if (writeEnd >= 0)
            ::close (writeEnd);
    }

    void drain()
    {
        // Emptied first, cleared after: a wake() between the two finds the flag still set and skips
        // its write, which is safe because the worker looks at its queue after this wait (the
        // exchange makes that wake's queued work visible). Clearing first would let such a wake's
        // byte be swallowed here and leave the flag set over an empty pipe, silencing every later
        // wake() for good.
        char bytes[64];
        while (::read (readEnd, bytes, sizeof (bytes)) > 0) {}

        wakePending.exchange (false, std::memory_order_acq_rel);
    }

    int readEnd = -1, writeEnd = -1;
    std::atomic<bool> wakePending { false };
};

WorkerSignal::WorkerSignal() : wakeChannel (std::make_unique<WakeChannel>()) {}

WorkerSignal::~WorkerSignal() = default;

void WorkerSignal::wake()
{
    if (wakeChannel->writeEnd < 0 || wakeChannel->wakePending.exchange (true))
        return;

    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (wakeChannel->writeEnd, &byte, 1);
}

bool WorkerSignal::waitForReadable (int socketHandle, int timeoutMs)
{
    const auto readEnd = wakeChannel->readEnd;
    pollfd watched[2] { { readEnd, POLLIN, 0 }, { socketHandle, POLLIN, 0 } };
    const nfds_t count = socketHandle >= 0 ? 2 : 1;

    // Without its pipe the signal cannot wake anyone: fall back to short sleeps.
    if (readEnd < 0)
        timeoutMs = timeoutMs < 0 || timeoutMs > 1 ? 1 : timeoutMs;

    const auto ready = ::poll (readEnd >= 0 ? watched : watched + 1, readEnd >= 0 ? count : count - 1, timeoutMs);

    if (ready > 0 && (watched[0].revents & POLLIN) != 0)
        wakeChannel->drain();

    return ready > 0 && socketHandle >= 0 && (watched[1].revents & (POLLIN | POLLERR)) != 0;
}

bool WorkerSignal::waitForAnyReadable (const std::vector<int>& socketHandles, int timeoutMs)
{
    const auto readEnd = wakeChannel->readEnd;
    pollfd watched[1 + maxSockets] {};
    nfds_t count = 0;

    if (readEnd >= 0)
        watched[count++] = { readEnd, POLLIN, 0 };
    else
        timeoutMs = timeoutMs < 0 || timeoutMs > 1 ? 1 : timeoutMs;

    const auto firstSocket = count;
    for (const auto handle : socketHandles)
        if (handle >= 0 && count < (nfds_t) (1 + maxSockets))
            watched[count++] = { handle, POLLIN, 0 };

    if (::poll (watched, count, timeoutMs) <= 0) // with nothing to watch, a sleep
        return false;

    if (readEnd >= 0 && (watched[0].revents & POLLIN) != 0)
        wakeChannel->drain();

    for (auto i = firstSocket; i < count; ++i)
        if ((watched[i].revents & (POLLIN | POLLERR)) != 0)
            return true;

    return false;
}
