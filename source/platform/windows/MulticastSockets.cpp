/*
 * Gives the same multicast socket functions on Winsock, where the int handles are SOCKET values.
 * Interfaces come from GetAdaptersAddresses: adapters are filtered by state and type, then each
 * adapter's IPv4 unicast addresses are taken, apart from 127.x. Every socket is made
 * non-inheritable by child programs through openUdpSocket. Each opener ends in keptOrClosed, which
 * either returns the socket made non-blocking or closes it and returns -1.
 */
#include "platform/MulticastSockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <vector>

namespace px3::platform::multicast
{
namespace
{
// Winsock is started once for these functions, and stays until the program ends.
bool winsockStarted()
{
    // The function-local static runs WSAStartup once and keeps its result. If the first start
    // fails, every later open fails too, without trying again.
    static const bool started = []
    {
        WSADATA data {};
        return ::WSAStartup (MAKEWORD (2, 2), &data) == 0;
    }();
    return started;
}

// The int handles of the seam are SOCKETs, as juce::DatagramSocket's are on Windows.
SOCKET socketOf (int handle) { return (SOCKET) (unsigned int) handle; }

in_addr toInAddr (std::uint32_t address)
{
    in_addr converted {};
    converted.s_addr = htonl (address);
    return converted;
}

sockaddr_in toSockaddr (std::uint32_t address, std::uint16_t port)
{
    sockaddr_in converted {};
    converted.sin_family = AF_INET;
    converted.sin_addr = toInAddr (address);
    converted.sin_port = htons (port);
    return converted;
}

// Judges whole adapters rather than addresses. PPP and tunnel types are left out along with
// software loopback, and loopback addresses are dropped later, one by one.
bool isSuitableAdapter (const IP_ADAPTER_ADDRESSES& adapter)
{
    return adapter.OperStatus == IfOperStatusUp
        && (adapter.Flags & IP_ADAPTER_NO_MULTICAST) == 0
        && adapter.IfType != IF_TYPE_SOFTWARE_LOOPBACK
        && adapter.IfType != IF_TYPE_PPP
        && adapter.IfType != IF_TYPE_TUNNEL;
}

// A UDP socket that child programs do not inherit, or INVALID_SOCKET.
SOCKET openUdpSocket()
{
    if (! winsockStarted())
        return INVALID_SOCKET;

    return ::WSASocketW (AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
}

// A socket is kept only when every earlier step succeeded and FIONBIO then made it non-blocking.
// Otherwise it is closed and -1 is returned, so no opener hands out a half-set-up socket.
int keptOrClosed (SOCKET socket, bool ok)
{
    u_long nonBlocking = 1;
    if (ok && ::ioctlsocket (socket, FIONBIO, &nonBlocking) == 0)
        return (int) socket;

    ::closesocket (socket);
    return -1;
}
} // namespace

std::vector<std::uint32_t> interfaceAddresses (std::size_t maxCount)
{
    std::vector<std::uint32_t> addresses;
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_FRIENDLY_NAME;

    // The list can grow between asking for its size and reading it: asked again a few times.
    std::vector<unsigned char> buffer (16 * 1024);
    auto size = (ULONG) buffer.size();
    ULONG result = ERROR_BUFFER_OVERFLOW;

    // On ERROR_BUFFER_OVERFLOW the call writes the size it needs into size, and the next attempt
    // resizes the buffer to that. After four attempts that still overflow, or on any other error,
    // the result is empty.
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt)
    {
        buffer.resize (size);
        result = ::GetAdaptersAddresses (AF_INET, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*> (buffer.data()), &size);
    }

    if (result != NO_ERROR)
        return addresses;

    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*> (buffer.data()); adapter != nullptr; adapter = adapter->Next)
    {
        if (! isSuitableAdapter (*adapter))
            continue;

        // The limit is checked for each address, so maxCount can cut the list inside an adapter.
        // The outer loop still walks the remaining adapters but adds nothing.
        for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr && addresses.size() < maxCount; unicast = unicast->Next)
        {
            const auto* address = unicast->Address.lpSockaddr;
            if (address == nullptr || address->sa_family != AF_INET)
                continue;

            const auto value = ntohl (reinterpret_cast<const sockaddr_in*> (address)->sin_addr.s_addr);
            // The top byte decides: 0x7F000001 >> 24 is 127, so that address is skipped. The
            // adapter filter tests types, not addresses.
            if ((value >> 24) != 127)
                addresses.push_back (value);
        }
    }

    return addresses;
}

int openQuerySocket (std::uint32_t interfaceAddress)
{
    const auto socket = openUdpSocket();
    if (socket == INVALID_SOCKET)
        return -1;

    // Winsock takes these options as DWORDs, where Linux takes bytes.
    const DWORD ttl = 1, loop = 1;
    const auto outgoing = toInAddr (interfaceAddress);
    const auto local = toSockaddr (interfaceAddress, 0);

    // The && chain stops at the first failed option or bind, and keptOrClosed then closes the
    // socket. Binding to port 0 takes a free port.
    return keptOrClosed (socket,
                         ::setsockopt (socket, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*> (&ttl), sizeof (ttl)) == 0
                         && ::setsockopt (socket, IPPROTO_IP, IP_MULTICAST_LOOP, reinterpret_cast<const char*> (&loop), sizeof (loop)) == 0
                         && ::setsockopt (socket, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*> (&outgoing), sizeof (outgoing)) == 0
                         && ::bind (socket, reinterpret_cast<const sockaddr*> (&local), sizeof (local)) == 0);
}

int openGroupListener (std::uint32_t group, std::uint16_t port, const std::vector<std::uint32_t>& interfaces)
{
    const auto socket = openUdpSocket();
    if (socket == INVALID_SOCKET)
        return -1;

    // On Windows SO_REUSEADDR alone lets sockets share a port (there is no SO_REUSEPORT); the
    // system's own mDNS responder shares 5353 the same way.
    const BOOL on = TRUE;
    const auto local = toSockaddr (INADDR_ANY, port);

    // A failed option or bind passes false so that keptOrClosed closes the socket and returns -1.
    if (::setsockopt (socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*> (&on), sizeof (on)) != 0
        || ::bind (socket, reinterpret_cast<const sockaddr*> (&local), sizeof (local)) != 0)
        return keptOrClosed (socket, false);

    // The listener is kept when at least one interface accepted the membership. If the list is
    // empty or every join is refused, keptOrClosed closes it.
    auto joined = false;
    for (const auto address : interfaces)
    {
        ip_mreq membership {};
        membership.imr_multiaddr = toInAddr (group);
        membership.imr_interface = toInAddr (address);
        joined = ::setsockopt (socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*> (&membership), sizeof (membership)) == 0
              || joined;
    }

    return keptOrClosed (socket, joined);
}

bool sendTo (int socket, const Ipv4Endpoint& destination, const std::uint8_t* data, std::size_t size)
{
    const auto to = toSockaddr (destination.address, destination.port);
    return ::sendto (socketOf (socket), reinterpret_cast<const char*> (data), (int) size, 0,
                     reinterpret_cast<const sockaddr*> (&to), sizeof (to)) == (int) size;
}

int receiveFrom (int socket, std::uint8_t* buffer, std::size_t capacity, Ipv4Endpoint& sender)
{
    sockaddr_storage from {};
    int fromLength = sizeof (from);
    auto received = ::recvfrom (socketOf (socket), reinterpret_cast<char*> (buffer), (int) capacity, 0,
                                reinterpret_cast<sockaddr*> (&from), &fromLength);

    // Winsock fills the buffer with a longer datagram's start and says so with WSAEMSGSIZE.
    if (received == SOCKET_ERROR && ::WSAGetLastError() == WSAEMSGSIZE)
        received = (int) capacity;

    // After that case a truncated datagram counts as capacity bytes read. Any other error,
    // including an empty queue on this non-blocking socket, gives -1.
    if (received < 0)
        return -1;

    const auto& in = reinterpret_cast<const sockaddr_in&> (from);
    sender = from.ss_family == AF_INET ? Ipv4Endpoint { ntohl (in.sin_addr.s_addr), ntohs (in.sin_port) } : Ipv4Endpoint {};
    return received;
}

std::uint16_t localPort (int socket)
{
    sockaddr_in local {};
    int length = sizeof (local);
    if (::getsockname (socketOf (socket), reinterpret_cast<sockaddr*> (&local), &length) != 0)
        return 0;

    return ntohs (local.sin_port);
}

void closeSocket (int socket)
{
    ::closesocket (socketOf (socket));
}
} // namespace px3::platform::multicast
