/*
 * Opens one query socket per IPv4 interface address and, when asked, one group listener. Each
 * query goes out on every query socket, and whatever has arrived on each socket is drained without
 * waiting. Datagrams read from the listener are tagged as announcements.
 */
#include "MdnsSockets.h"

#include "DnsMessage.h"

namespace
{
constexpr std::uint32_t mdnsGroup = 0xe00000fb; // 224.0.0.251
} // namespace

MdnsSockets::MdnsSockets (bool listenForAnnouncements)
    : interfaceAddresses (currentInterfaces()), receiveBuffer (maxDatagramSize)
{
    // An interface whose socket fails to open is skipped, so there may be fewer query sockets than
    // interface addresses.
    for (const auto address : interfaceAddresses)
        if (const auto socket = px3::platform::multicast::openQuerySocket (address); socket >= 0)
            querySockets.push_back (socket);

    // With no interface the listener is not opened and stays -1.
    if (listenForAnnouncements && ! interfaceAddresses.empty())
        listener = px3::platform::multicast::openGroupListener (mdnsGroup, px3::dns::mdnsPort, interfaceAddresses);
}

MdnsSockets::~MdnsSockets()
{
    for (auto socket : querySockets)
        px3::platform::multicast::closeSocket (socket);

    if (listener >= 0)
        px3::platform::multicast::closeSocket (listener);
}

std::vector<std::uint32_t> MdnsSockets::currentInterfaces()
{
    return px3::platform::multicast::interfaceAddresses (maxSockets);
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
    for (auto socket : querySockets)
        px3::platform::multicast::sendTo (socket, { mdnsGroup, px3::dns::mdnsPort }, query.data(), query.size());
}

void MdnsSockets::receive (const DatagramHandler& onDatagram)
{
    const auto readFrom = [&] (int socket, bool announcement)
    {
        // Bounded, so that a flood of datagrams cannot hold the thread here.
        for (int round = 0; round < maxReceiveRounds; ++round)
        {
            px3::platform::Ipv4Endpoint sender;
            const auto received = px3::platform::multicast::receiveFrom (socket, receiveBuffer.data(), receiveBuffer.size(), sender);
            // A result of zero or less ends reading from this socket.
            if (received <= 0)
                return;

            // The buffer is reused for the next datagram, so the handler must copy anything it
            // wants to keep.
            onDatagram (sender, receiveBuffer.data(), (std::size_t) received, announcement);
        }
    };

    for (auto socket : querySockets)
        readFrom (socket, false);

    if (listener >= 0)
        readFrom (listener, true);
}

std::uint16_t MdnsSockets::localPort() const
{
    return querySockets.empty() ? 0 : px3::platform::multicast::localPort (querySockets.front());
}
