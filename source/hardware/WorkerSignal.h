#pragma once

#include <atomic>
#include <vector>

// Lets the hardware worker sleep on a socket and its command queue at once: it blocks until the
// socket is readable, wake() is called (a record was queued, or the thread is asked to stop), or
// the timeout passes. A wake() that comes while the worker is busy is kept for its next wait,
// and producers pay at most one write per wait of the worker.
class WorkerSignal
{
public:
    WorkerSignal();
    ~WorkerSignal();

    // Any thread.
    void wake();

    // Worker thread. Returns true when the socket became readable; timeoutMs < 0 waits without
    // limit. A socket handle < 0 waits for wake() alone.
    bool waitForReadable (int socketHandle, int timeoutMs);

    // The same for several sockets (at most maxSockets; the rest are not watched): true when any
    // of them became readable.
    static constexpr int maxSockets = 40;
    bool waitForAnyReadable (const std::vector<int>& socketHandles, int timeoutMs);

private:
    void drain();

    int readEnd = -1, writeEnd = -1;
    std::atomic<bool> wakePending { false };

    WorkerSignal (const WorkerSignal&) = delete;
    WorkerSignal& operator= (const WorkerSignal&) = delete;
};
