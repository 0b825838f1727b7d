#pragma once

#include "platform/MulticastSockets.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The sockets through which one discovery thread asks the local networks for units and hears
// them announce themselves.
//
// Queries: one socket per multicast-capable IPv4 interface address (loopback and point-to-point
// links excepted), at most maxSockets, each bound to its interface address on a port the system
// chooses and sending its queries to the mDNS group through that interface. Answers come back by
// unicast: a responder answers a query from a port other than 5353 directly to the querier
// (RFC 6762, 6.7), and the query also sets the unicast-response bit. A socket bound to an
// interface address on port 5353 would receive no multicast at all on Linux, which delivers group
// traffic only to sockets bound to the wildcard or the group address.
//
// Announcements: one socket bound to the wildcard address on port 5353, shared with the system's
// own responder (SO_REUSEADDR and SO_REUSEPORT), member of the mDNS group on every interface
// above. A responder sends its records to the group when it starts (RFC 6762, 8.3), so a unit
// switched on late, or restarted, is heard without asking. Without it (the port taken without
// sharing) discovery still finds units by asking.
//
// IPv6 interfaces get no socket: units are driven over IPv4 only, so an answer over IPv6 could
// name no address to connect to (which is also why senders reach the record handler as IPv4
// endpoints only).
class MdnsSockets
{
public:
    static constexpr std::size_t maxSockets = 32;
    static constexpr std::size_t maxDatagramSize = 2048;
    static constexpr int maxReceiveRounds = 256;

    // announcement: the datagram came to the group rather than in answer to our own query.
    using DatagramHandler = std::function<void (const px3::platform::Ipv4Endpoint& sender, const std::uint8_t* data,
                                                std::size_t size, bool announcement)>;

    explicit MdnsSockets (bool listenForAnnouncements); // opens the sockets
    ~MdnsSockets();

    std::size_t size() const { return querySockets.size(); }
    bool isListening() const { return listener >= 0; }

    // Every socket, to wait on.
    std::vector<int> handles() const;

    // Sends the query on every query socket to 224.0.0.251 port 5353; failures are ignored.
    void sendQuery (const std::vector<std::uint8_t>& query);

    // Reads what has arrived without waiting, at most maxReceiveRounds datagrams from each socket.
    void receive (const DatagramHandler& onDatagram);

    // The local port of the first query socket, 0 when there is none.
    std::uint16_t localPort() const;

    // The IPv4 interface addresses sockets are opened on now, in the order the system lists them:
    // when this changes, the sockets are opened again.
    static std::vector<std::uint32_t> currentInterfaces();
    const std::vector<std::uint32_t>& interfaces() const { return interfaceAddresses; }

private:
    std::vector<std::uint32_t> interfaceAddresses;
    std::vector<int> querySockets;
    int listener = -1;
    std::vector<std::uint8_t> receiveBuffer;

    MdnsSockets (const MdnsSockets&) = delete;
    MdnsSockets& operator= (const MdnsSockets&) = delete;
};
