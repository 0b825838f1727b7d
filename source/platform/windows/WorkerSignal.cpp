#include "platform/WorkerSignal.h"

#include <atomic>

#include <winsock2.h>
#include <ws2tcpip.h>

// A UDP socket on the loopback interface, connected to itself: wake() sends it one byte, and every
// wait watches it beside the unit's sockets with WSAPoll. (An event with WSAEventSelect would
// switch the watched sockets, which JUCE reads in blocking mode, to non-blocking for good.)
struct WorkerSignal::WakeChannel
{
    WakeChannel()
    {
        WSADATA data {};
        started = ::WSAStartup (MAKEWORD (2, 2), &data) == 0;
        if (! started)
            return;

        socket = ::WSASocketW (AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
        if (socket == INVALID_SOCKET)
            return;

        sockaddr_in self {};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        int length = sizeof (self);
        u_long nonBlocking = 1;

        if (::bind (socket, reinterpret_cast<const sockaddr*> (&self), sizeof (self)) != 0
            || ::getsockname (socket, reinterpret_cast<sockaddr*> (&self), &length) != 0
            || ::connect (socket, reinterpret_cast<const sockaddr*> (&self), sizeof (self)) != 0
            || ::ioctlsocket (socket, FIONBIO, &nonBlocking) != 0)
        {
            ::closesocket (socket);
            socket = INVALID_SOCKET;
        }
    }

    ~WakeChannel()
    {
        if (socket != INVALID_SOCKET)
            ::closesocket (socket);
        if (started)
            ::WSACleanup();
    }

    // Waits until a socket is readable (true), or a wake() or the timeout ends the wait.
    bool wait (const int* socketHandles, std::size_t socketCount, int timeoutMs);

    void drain()
    {
        // Emptied first, cleared after, for the reason the Linux side gives: clearing first could
        // swallow a later wake's byte and leave the flag set over an empty socket for good.
        char bytes[16];
        while (::recv (socket, bytes, sizeof (bytes), 0) > 0) {}

        wakePending.exchange (false, std::memory_order_acq_rel);
    }

    bool started = false;
    SOCKET socket = INVALID_SOCKET;
    std::atomic<bool> wakePending { false };
};

namespace
{
WSAPOLLFD readable (SOCKET socket)
{
    WSAPOLLFD watched {};
    watched.fd = socket;
    watched.events = POLLRDNORM;
    return watched;
}

// Handles come from juce::DatagramSocket::getRawSocketHandle(), which gives a SOCKET as an int.
SOCKET socketOf (int handle) { return (SOCKET) (unsigned int) handle; }

bool isReadable (const WSAPOLLFD& watched) { return (watched.revents & (POLLRDNORM | POLLERR | POLLHUP)) != 0; }
} // namespace

bool WorkerSignal::WakeChannel::wait (const int* socketHandles, std::size_t socketCount, int timeoutMs)
{
    WSAPOLLFD watched[1 + maxSockets] {};
    ULONG count = 0;

    // Without its socket the signal cannot wake anyone: fall back to short sleeps.
    if (socket != INVALID_SOCKET)
        watched[count++] = readable (socket);
    else
        timeoutMs = timeoutMs < 0 || timeoutMs > 1 ? 1 : timeoutMs;

    const auto firstSocket = count;
    for (std::size_t i = 0; i < socketCount && count < (ULONG) (1 + maxSockets); ++i)
        if (socketHandles[i] >= 0)
            watched[count++] = readable (socketOf (socketHandles[i]));

    // WSAPoll fails at once with nothing to watch, where poll() sleeps.
    if (count == 0)
    {
        ::Sleep (timeoutMs < 0 ? INFINITE : (DWORD) timeoutMs);
        return false;
    }

    if (::WSAPoll (watched, count, timeoutMs) <= 0)
        return false;

    if (socket != INVALID_SOCKET && isReadable (watched[0]))
        drain();

    for (auto i = firstSocket; i < count; ++i)
        if (isReadable (watched[i]))
            return true;

    return false;
}

WorkerSignal::WorkerSignal() : wakeChannel (std::make_unique<WakeChannel>()) {}

WorkerSignal::~WorkerSignal() = default;

void WorkerSignal::wake()
{
    if (wakeChannel->socket == INVALID_SOCKET || wakeChannel->wakePending.exchange (true))
        return;

    const char wakeByte = 1;
    ::send (wakeChannel->socket, &wakeByte, 1, 0);
}

bool WorkerSignal::waitForReadable (int socketHandle, int timeoutMs)
{
    return wakeChannel->wait (&socketHandle, 1, timeoutMs);
}

bool WorkerSignal::waitForAnyReadable (const std::vector<int>& socketHandles, int timeoutMs)
{
    return wakeChannel->wait (socketHandles.data(), socketHandles.size(), timeoutMs);
}
