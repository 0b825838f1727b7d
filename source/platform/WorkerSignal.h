#pragma once

#include <memory>
#include <vector>

// Lets the hardware worker sleep on a socket and its command queue at once: it blocks until the
// socket is readable, wake() is called (a record was queued, or the thread is asked to stop), or
// the timeout passes. A wake() that comes while the worker is busy is kept for its next wait,
// and producers pay at most one write per wait of the worker.
//
// Socket handles are the int handles juce::DatagramSocket::getRawSocketHandle() gives. Each system
// wakes the wait its own way (source/platform/<system>/WorkerSignal.cpp; a pipe on Linux).
class WorkerSignal
{
public:
    WorkerSignal();  // Every system: when its means of waking cannot be made, waits last at most 1 ms instead.
    ~WorkerSignal();

    // Any thread, the audio thread included: takes no lock, allocates nothing and never blocks.
    // Ends the current wait, or the next one when none is under way; wakes that pile up before a
    // wait end that one wait only.
    void wake();

    // Worker thread. Returns true when the socket became readable (or has an error pending);
    // timeoutMs < 0 waits without limit. A socket handle < 0 waits for wake() alone. Ended by
    // wake() alone, it returns false. Every system the same.
    bool waitForReadable (int socketHandle, int timeoutMs);

    // The same for several sockets (at most maxSockets; the rest are not watched, handles < 0 are
    // skipped): true when any of them became readable. With none, a wait for wake() or the timeout.
    static constexpr int maxSockets = 40;
    bool waitForAnyReadable (const std::vector<int>& socketHandles, int timeoutMs);

private:
    struct WakeChannel; // the system's means of waking a wait, and what it needs to stay race-free
    const std::unique_ptr<WakeChannel> wakeChannel;

    WorkerSignal (const WorkerSignal&) = delete;
    WorkerSignal& operator= (const WorkerSignal&) = delete;
};
