#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

// The sockets through which one discovery thread asks the local networks for units: one per
// multicast-capable IPv4 interface address (loopback and point-to-point links excepted), at most
// maxSockets.
//
// Each socket is bound to its interface address on a port the system chooses, and sends its
// queries to the mDNS group through that interface. Answers come back by unicast: a responder
// answers a query from a port other than 5353 directly to the querier (RFC 6762, 6.7), and the
// query also sets the unicast-response bit. A socket bound to an interface address on port 5353
// would receive no multicast answers at all on Linux, which delivers group traffic only to sockets
// bound to the wildcard or the group address; this way no port is shared with the system's own
// mDNS responder either.
//
// IPv6 interfaces get no socket: units are driven over IPv4 only, so an answer over IPv6 could
// name no address to connect to (the record handler ignores IPv6 senders for the same reason).
class MdnsQuerySockets
{
public:
    static constexpr std::size_t maxSockets = 32;
    static constexpr std::size_t maxDatagramSize = 2048;
    static constexpr int maxReceiveRounds = 256;

    using DatagramHandler = std::function<void (const sockaddr_storage& sender, const std::uint8_t* data, std::size_t size)>;

    MdnsQuerySockets(); // opens the sockets
    ~MdnsQuerySockets();

    std::size_t size() const { return sockets.size(); }

    // Sends the query on every socket to 224.0.0.251 port 5353; failures are ignored.
    void sendQuery (const std::vector<std::uint8_t>& query);

    // Reads what has arrived: while a socket becomes readable within waitMicroseconds, reads one
    // datagram from each readable socket. Returns when none is readable (or after
    // maxReceiveRounds rounds).
    void receive (int waitMicroseconds, const DatagramHandler& onDatagram);

    // The local port of the first socket, 0 when there is none.
    std::uint16_t localPort() const;

private:
    static int openSocket (const in_addr& interfaceAddress);

    std::vector<int> sockets;
    std::vector<std::uint8_t> receiveBuffer;

    MdnsQuerySockets (const MdnsQuerySockets&) = delete;
    MdnsQuerySockets& operator= (const MdnsQuerySockets&) = delete;
};
