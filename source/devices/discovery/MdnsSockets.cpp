#include "MdnsSockets.h"

#include "DnsMessage.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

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

bool makeNonBlocking (int fd)
{
    const auto flags = fcntl (fd, F_GETFL, 0);
    return flags >= 0 && fcntl (fd, F_SETFL, flags | O_NONBLOCK) == 0;
}
} // namespace

MdnsSockets::MdnsSockets (bool listenForAnnouncements)
    : interfaceAddresses (currentInterfaces()), receiveBuffer (maxDatagramSize)
{
    for (const auto address : interfaceAddresses)
    {
        in_addr interfaceAddress {};
        interfaceAddress.s_addr = address;

        if (const auto fd = openQuerySocket (interfaceAddress); fd >= 0)
            querySockets.push_back (fd);
    }

    if (listenForAnnouncements && ! interfaceAddresses.empty())
        listener = openListener (interfaceAddresses);
}

MdnsSockets::~MdnsSockets()
{
    for (auto fd : querySockets)
        ::close (fd);

    if (listener >= 0)
        ::close (listener);
}

std::vector<std::uint32_t> MdnsSockets::currentInterfaces()
{
    std::vector<std::uint32_t> addresses;
    ifaddrs* list = nullptr;

    if (getifaddrs (&list) != 0)
    {
        std::printf ("Unable to get interface addresses\n");
        return addresses;
    }

    for (auto* entry = list; entry != nullptr && addresses.size() < maxSockets; entry = entry->ifa_next)
        if (isSuitableInterface (*entry))
            addresses.push_back (reinterpret_cast<const sockaddr_in*> (entry->ifa_addr)->sin_addr.s_addr);

    freeifaddrs (list);
    return addresses;
}

int MdnsSockets::openQuerySocket (const in_addr& interfaceAddress)
{
    const auto fd = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;

    const unsigned char ttl = 1, loop = 1;
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr = interfaceAddress;
    local.sin_port = 0;

    if (setsockopt (fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof (ttl)) != 0
        || setsockopt (fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof (loop)) != 0
        || setsockopt (fd, IPPROTO_IP, IP_MULTICAST_IF, &interfaceAddress, sizeof (interfaceAddress)) != 0
        || ::bind (fd, reinterpret_cast<const sockaddr*> (&local), sizeof (local)) != 0
        || ! makeNonBlocking (fd))
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

int MdnsSockets::openListener (const std::vector<std::uint32_t>& addresses)
{
    const auto fd = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;

    const int on = 1;
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl (INADDR_ANY);
    local.sin_port = htons (px3::dns::mdnsPort);

    if (setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on)) != 0
        || setsockopt (fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof (on)) != 0
        || ::bind (fd, reinterpret_cast<const sockaddr*> (&local), sizeof (local)) != 0
        || ! makeNonBlocking (fd))
    {
        ::close (fd);
        return -1;
    }

    auto joined = false;
    for (const auto address : addresses)
    {
        ip_mreq membership {};
        inet_pton (AF_INET, mdnsGroup, &membership.imr_multiaddr);
        membership.imr_interface.s_addr = address;
        joined = setsockopt (fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof (membership)) == 0 || joined;
    }

    if (! joined)
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

std::vector<int> MdnsSockets::handles() const
{
    auto all = querySockets;
    if (listener >= 0)
        all.push_back (listener);
    return all;
}

void MdnsSockets::sendQuery (const std::vector<std::uint8_t>& query)
{
    sockaddr_in group {};
    group.sin_family = AF_INET;
    group.sin_port = htons (px3::dns::mdnsPort);
    inet_pton (AF_INET, mdnsGroup, &group.sin_addr);

    for (auto fd : querySockets)
        ::sendto (fd, query.data(), query.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*> (&group), sizeof (group));
}

void MdnsSockets::receive (const DatagramHandler& onDatagram)
{
    const auto readFrom = [&] (int fd, bool announcement)
    {
        // Bounded, so that a flood of datagrams cannot hold the thread here.
        for (int round = 0; round < maxReceiveRounds; ++round)
        {
            sockaddr_storage sender {};
            socklen_t senderLength = sizeof (sender);
            const auto received = ::recvfrom (fd, receiveBuffer.data(), receiveBuffer.size(), 0,
                                              reinterpret_cast<sockaddr*> (&sender), &senderLength);
            if (received <= 0)
                return;

            onDatagram (sender, receiveBuffer.data(), (std::size_t) received, announcement);
        }
    };

    for (auto fd : querySockets)
        readFrom (fd, false);

    if (listener >= 0)
        readFrom (listener, true);
}

std::uint16_t MdnsSockets::localPort() const
{
    if (querySockets.empty())
        return 0;

    sockaddr_in local {};
    socklen_t length = sizeof (local);
    if (getsockname (querySockets.front(), reinterpret_cast<sockaddr*> (&local), &length) != 0)
        return 0;

    return ntohs (local.sin_port);
}
