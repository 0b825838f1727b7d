/*
 * Opens one non-blocking UDP socket per suitable IPv4 interface address, sends an mDNS query
 * through each, and collects the datagrams that come back. The constructor keeps the descriptors
 * until destruction, and sendQuery and receive both loop over that list. receive reads into one
 * shared buffer, so the data a handler gets lasts only until the next datagram is read.
 */
#include "MdnsQuerySockets.h"

#include "DnsMessage.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr const char* mdnsGroup = "224.0.0.251";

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
} // namespace

MdnsQuerySockets::MdnsQuerySockets() : receiveBuffer (maxDatagramSize)
{
    ifaddrs* interfaces = nullptr;

    // On failure no socket is opened, and sendQuery, receive and localPort then do nothing or
    // return 0.
    if (getifaddrs (&interfaces) != 0)
    {
        std::printf ("Unable to get interface addresses\n");
        return;
    }

    for (auto* entry = interfaces; entry != nullptr && sockets.size() < maxSockets; entry = entry->ifa_next)
    {
        if (! isSuitableInterface (*entry))
            continue;

        const auto fd = openSocket (reinterpret_cast<const sockaddr_in*> (entry->ifa_addr)->sin_addr);
        if (fd >= 0)
            sockets.push_back (fd);
    }

    freeifaddrs (interfaces);
}

MdnsQuerySockets::~MdnsQuerySockets()
{
    for (auto fd : sockets)
        ::close (fd);
}

int MdnsQuerySockets::openSocket (const in_addr& interfaceAddress)
{
    const auto fd = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;

    // A TTL of 1 keeps queries on the local link, and loop lets a responder on this host hear them
    // too.
    const unsigned char ttl = 1, loop = 1;
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr = interfaceAddress;
    // Port 0 lets the system choose the port, which localPort reports for the first socket.
    local.sin_port = 0;

    const auto flags = fcntl (fd, F_GETFL, 0);

    // Any failed step closes the descriptor and returns -1, so that interface gets no socket;
    // flags is tested here, after its fcntl call.
    if (setsockopt (fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof (ttl)) != 0
        || setsockopt (fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof (loop)) != 0
        || setsockopt (fd, IPPROTO_IP, IP_MULTICAST_IF, &interfaceAddress, sizeof (interfaceAddress)) != 0
        || ::bind (fd, reinterpret_cast<const sockaddr*> (&local), sizeof (local)) != 0
        || flags < 0 || fcntl (fd, F_SETFL, flags | O_NONBLOCK) != 0)
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

void MdnsQuerySockets::sendQuery (const std::vector<std::uint8_t>& query)
{
    sockaddr_in group {};
    group.sin_family = AF_INET;
    group.sin_port = htons (dns::mdnsPort);
    inet_pton (AF_INET, mdnsGroup, &group.sin_addr);

    for (auto fd : sockets)
        ::sendto (fd, query.data(), query.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*> (&group), sizeof (group));
}

void MdnsQuerySockets::receive (int waitMicroseconds, const DatagramHandler& onDatagram)
{
    if (sockets.empty())
        return;

    // Bounded, so that a flood of datagrams cannot hold the thread here.
    for (int round = 0; round < maxReceiveRounds; ++round)
    {
        fd_set readable;
        FD_ZERO (&readable);
        int highest = -1;

        for (auto fd : sockets)
        {
            // A descriptor at or above FD_SETSIZE cannot go into an fd_set, so it is never read.
            if (fd >= FD_SETSIZE)
                continue;

            FD_SET (fd, &readable);
            highest = std::max (highest, fd);
        }

        if (highest < 0)
            return;

        // Rebuilt each round because select may change it; with a wait of 100, for example, a
        // quiet network ends the call after 100 microseconds.
        timeval timeout { 0, waitMicroseconds };
        if (::select (highest + 1, &readable, nullptr, nullptr, &timeout) <= 0)
            return;

        for (auto fd : sockets)
        {
            if (fd >= FD_SETSIZE || ! FD_ISSET (fd, &readable))
                continue;

            sockaddr_storage sender {};
            socklen_t senderLength = sizeof (sender);
            const auto received = ::recvfrom (fd, receiveBuffer.data(), receiveBuffer.size(), 0,
                                              reinterpret_cast<sockaddr*> (&sender), &senderLength);
            // Errors and empty datagrams are dropped, and a datagram longer than the buffer
            // arrives cut to its size.
            if (received > 0)
                onDatagram (sender, receiveBuffer.data(), (std::size_t) received);
        }
    }
}

std::uint16_t MdnsQuerySockets::localPort() const
{
    if (sockets.empty())
        return 0;

    sockaddr_in local {};
    socklen_t length = sizeof (local);
    if (getsockname (sockets.front(), reinterpret_cast<sockaddr*> (&local), &length) != 0)
        return 0;

    return ntohs (local.sin_port);
}
