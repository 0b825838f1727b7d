/*
 * Opens and drives IPv4 UDP sockets for multicast on Linux and hands them out as plain
 * descriptors, with addresses and ports passed in host byte order. interfaceAddresses chooses the
 * interfaces to use. openQuerySocket makes a non-blocking socket that sends from one of them, and
 * openGroupListener makes one that shares a port and joins the group on all of them. sendTo,
 * receiveFrom and localPort serve both kinds of socket and closeSocket ends one. Each opener
 * returns -1 after closing whatever it made.
 */
#include "platform/MulticastSockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace px3::platform::multicast
{
namespace
{
bool isSuitableInterface (const ifaddrs& entry)
{
    return entry.ifa_addr != nullptr
        && entry.ifa_addr->sa_family == AF_INET
        && (entry.ifa_flags & IFF_UP) != 0
        && (entry.ifa_flags & IFF_MULTICAST) != 0
        && (entry.ifa_flags & IFF_LOOPBACK) == 0
        && (entry.ifa_flags & IFF_POINTOPOINT) == 0
        && reinterpret_cast<const sockaddr_in*> (entry.ifa_addr)->sin_addr.s_addr != htonl (INADDR_LOOPBACK);
}

bool makeNonBlocking (int fd)
{
    const auto flags = fcntl (fd, F_GETFL, 0);
    return flags >= 0 && fcntl (fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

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

} // namespace

std::vector<std::uint32_t> interfaceAddresses (std::size_t maxCount)
{
    std::vector<std::uint32_t> addresses;
    ifaddrs* list = nullptr;

    if (getifaddrs (&list) != 0)
    {
        std::printf ("Unable to get interface addresses\n");
        return addresses;
    }

    // Stops after maxCount suitable entries, taken in getifaddrs order; an interface with several
    // IPv4 addresses gives one entry for each.
    for (auto* entry = list; entry != nullptr && addresses.size() < maxCount; entry = entry->ifa_next)
        if (isSuitableInterface (*entry))
            addresses.push_back (ntohl (reinterpret_cast<const sockaddr_in*> (entry->ifa_addr)->sin_addr.s_addr));

    freeifaddrs (list);
    return addresses;
}

int openQuerySocket (std::uint32_t interfaceAddress)
{
    const auto fd = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;

    // TTL 1 keeps queries from crossing a router, and loop 1 lets listeners on this computer hear
    // them too.
    const unsigned char ttl = 1, loop = 1;
    const auto outgoing = toInAddr (interfaceAddress);
    const auto local = toSockaddr (interfaceAddress, 0);

    // Binding to the interface address with port 0 takes a free port, which localPort reports
    // later.
    if (setsockopt (fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof (ttl)) != 0
        || setsockopt (fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof (loop)) != 0
        || setsockopt (fd, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof (outgoing)) != 0
        || ::bind (fd, reinterpret_cast<const sockaddr*> (&local), sizeof (local)) != 0
        || ! makeNonBlocking (fd))
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

int openGroupListener (std::uint32_t group, std::uint16_t port, const std::vector<std::uint32_t>& interfaces)
{
    const auto fd = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;

    const int on = 1;
    const auto local = toSockaddr (INADDR_ANY, port);

    if (setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on)) != 0
        || setsockopt (fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof (on)) != 0
        || ::bind (fd, reinterpret_cast<const sockaddr*> (&local), sizeof (local)) != 0
        || ! makeNonBlocking (fd))
    {
        ::close (fd);
        return -1;
    }

    // A refused join does not end the loop: the listener is kept when any join succeeded, and
    // closed when none did or when interfaces is empty.
    auto joined = false;
    for (const auto address : interfaces)
    {
        ip_mreq membership {};
        membership.imr_multiaddr = toInAddr (group);
        membership.imr_interface = toInAddr (address);
        joined = setsockopt (fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof (membership)) == 0 || joined;
    }

    if (! joined)
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

bool sendTo (int socket, const Ipv4Endpoint& destination, const std::uint8_t* data, std::size_t size)
{
    const auto to = toSockaddr (destination.address, destination.port);
    // A short send counts as a failure, so true means the whole datagram went.
    return ::sendto (socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*> (&to), sizeof (to)) == (ssize_t) size;
}

int receiveFrom (int socket, std::uint8_t* buffer, std::size_t capacity, Ipv4Endpoint& sender)
{
    sockaddr_storage from {};
    socklen_t fromLength = sizeof (from);
    // A result of -1 covers an empty queue on this non-blocking socket as well as an error. A
    // datagram longer than capacity comes back cut to capacity.
    const auto received = ::recvfrom (socket, buffer, capacity, 0, reinterpret_cast<sockaddr*> (&from), &fromLength);
    if (received < 0)
        return -1;

    const auto& in = reinterpret_cast<const sockaddr_in&> (from);
    sender = from.ss_family == AF_INET ? Ipv4Endpoint { ntohl (in.sin_addr.s_addr), ntohs (in.sin_port) } : Ipv4Endpoint {};
    return (int) received;
}

std::uint16_t localPort (int socket)
{
    sockaddr_in local {};
    socklen_t length = sizeof (local);
    if (getsockname (socket, reinterpret_cast<sockaddr*> (&local), &length) != 0)
        return 0;

    return ntohs (local.sin_port);
}

void closeSocket (int socket)
{
    ::close (socket);
}
} // namespace px3::platform::multicast
