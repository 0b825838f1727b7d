/*
 * Plays the unit's side of multicast DNS for one service instance. The constructor opens a UDP
 * socket on the mDNS port, shared with other listeners, and joins the mDNS group on the unit's
 * address; if any step fails, fd is left at -1. handleReadable takes one datagram, answers a query
 * for the service's PTR or ANY record once the configured number of queries has been skipped, and
 * returns a line describing what it did. announce and sayGoodbye send the same record unasked, the
 * goodbye with TTL 0. Every message goes out through send, which sets the unit's address as the
 * source when a specific one is given.
 */
#include "MdnsResponder.h"

#include "DnsMessage.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace px3sim
{
namespace
{
constexpr const char* serviceType = "_velmora._udp.local.";
constexpr const char* mdnsGroup = "224.0.0.251";
constexpr std::uint16_t typeAny = 255;
// Record lifetimes in seconds: the normal one for mDNS answers, and a shorter one for replies to
// legacy resolvers.
constexpr std::uint32_t ttlSeconds = 120, legacyTtlSeconds = 10;

std::string describe (const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] {};
    inet_ntop (AF_INET, &address.sin_addr, text, sizeof (text));
    return std::string (text) + ":" + std::to_string (ntohs (address.sin_port));
}

sockaddr_in groupDestination()
{
    sockaddr_in destination {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons (px3::dns::mdnsPort);
    inet_pton (AF_INET, mdnsGroup, &destination.sin_addr);
    return destination;
}
} // namespace

MdnsResponder::MdnsResponder (const std::string& name, const in_addr& address, unsigned ignoredQueries)
    : instanceName (name), unitAddress (address), queriesLeftToIgnore (ignoredQueries)
{
    fd = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;

    const int on = 1;
    const unsigned char ttl = 255; // RFC 6762 11: responders send with TTL 255
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons (px3::dns::mdnsPort);
    local.sin_addr.s_addr = htonl (INADDR_ANY);

    ip_mreq membership {};
    inet_pton (AF_INET, mdnsGroup, &membership.imr_multiaddr);
    membership.imr_interface = unitAddress;

    // SO_REUSEADDR and SO_REUSEPORT let the socket share the mDNS port with other responders on
    // the host. The outgoing multicast interface is set only for a specific unit address; with
    // INADDR_ANY the system chooses.
    if (setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on)) != 0
        || setsockopt (fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof (on)) != 0
        || setsockopt (fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof (ttl)) != 0
        || (unitAddress.s_addr != htonl (INADDR_ANY)
            && setsockopt (fd, IPPROTO_IP, IP_MULTICAST_IF, &unitAddress, sizeof (unitAddress)) != 0)
        || ::bind (fd, reinterpret_cast<const sockaddr*> (&local), sizeof (local)) != 0
        || setsockopt (fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof (membership)) != 0)
    {
        ::close (fd);
        fd = -1;
    }
}

MdnsResponder::~MdnsResponder()
{
    if (fd >= 0)
        ::close (fd);
}

std::string MdnsResponder::handleReadable()
{
    std::uint8_t buffer[2048];
    sockaddr_in sender {};
    socklen_t senderLength = sizeof (sender);
    const auto received = ::recvfrom (fd, buffer, sizeof (buffer), 0, reinterpret_cast<sockaddr*> (&sender), &senderLength);
    // Errors and empty datagrams produce no line.
    if (received <= 0)
        return {};

    px3::dns::Header header;
    // The top flag bit marks a response.
    if (! px3::dns::readHeader (buffer, (std::size_t) received, header) || (header.flags & 0x8000) != 0)
        return {}; // not a query: answers of other responders, our own included

    bool asked = false, unicastAsked = false;
    px3::dns::forEachQuestion (buffer, (std::size_t) received, [&] (const px3::dns::Question& q)
    {
        // A question counts if it names the service type, in any letter case, and asks for PTR or
        // ANY. If any such question carries the unicast-response bit, the answer goes to the
        // sender instead of the group.
        if (strcasecmp (q.name.c_str(), serviceType) == 0 && ((q.type & 0xff) == px3::dns::typePtr || q.type == typeAny))
        {
            asked = true;
            unicastAsked = unicastAsked || (q.questionClass & px3::dns::unicastResponseBit) != 0;
        }
    });

    if (! asked)
        return {};

    // Each skipped query uses up one of the count, and only queries that asked for the service
    // count.
    if (queriesLeftToIgnore > 0)
    {
        --queriesLeftToIgnore;
        return "ignored query " + describe (sender);
    }

    // A query from a port other than the mDNS port comes from a legacy resolver. It gets a reply
    // at its own address with its query id, its question repeated and the short TTL. Other
    // queriers get id 0 and a reply to the group, unless they asked for unicast.
    const auto legacy = ntohs (sender.sin_port) != px3::dns::mdnsPort;
    const auto destination = legacy || unicastAsked ? sender : groupDestination();

    answer (legacy ? header.id : 0, legacy, destination);
    return "query " + describe (sender) + " answered to " + describe (destination);
}

void MdnsResponder::announce()
{
    answer (0, false, groupDestination());
}

void MdnsResponder::sayGoodbye()
{
    px3::dns::MessageWriter writer (0, px3::dns::responseFlags);
    // A PTR record with TTL 0 tells caches to drop the instance.
    writer.addAnswer (serviceType, px3::dns::typePtr, px3::dns::classIn, 0, instancePointer());
    send (writer.bytes(), groupDestination());
}

std::vector<std::uint8_t> MdnsResponder::instancePointer() const
{
    std::vector<std::uint8_t> target;
    // The PTR target is instanceName followed by the full service type.
    px3::dns::appendName (target, instanceName + "." + serviceType);
    return target;
}

void MdnsResponder::answer (std::uint16_t id, bool legacy, const sockaddr_in& destination)
{
    px3::dns::MessageWriter writer (id, px3::dns::responseFlags);
    if (legacy) // a legacy resolver expects its question repeated
        writer.addQuestion (serviceType, px3::dns::typePtr, px3::dns::classIn);

    writer.addAnswer (serviceType, px3::dns::typePtr, px3::dns::classIn, legacy ? legacyTtlSeconds : ttlSeconds, instancePointer());

    // The four address bytes as stored in in_addr, already in network order as an A record's data
    // needs them.
    const std::vector<std::uint8_t> address (reinterpret_cast<const std::uint8_t*> (&unitAddress),
                                             reinterpret_cast<const std::uint8_t*> (&unitAddress) + 4);
    // An A record for the instance's host name is added only for a specific address; with
    // INADDR_ANY it is left out. The cache-flush bit marks this responder as the name's owner.
    if (unitAddress.s_addr != htonl (INADDR_ANY))
        writer.addAdditional (instanceName + ".local.", px3::dns::typeA, (std::uint16_t) (px3::dns::classIn | px3::dns::cacheFlushBit),
                              legacy ? legacyTtlSeconds : ttlSeconds, address);

    send (writer.bytes(), destination);
}

void MdnsResponder::send (const std::vector<std::uint8_t>& message, const sockaddr_in& destination)
{
    // Sent from the unit's address, whatever address the socket is bound to.
    iovec data { const_cast<std::uint8_t*> (message.data()), message.size() };
    // Room for one IP_PKTINFO control message, aligned as the CMSG macros require.
    alignas (cmsghdr) char control[CMSG_SPACE (sizeof (in_pktinfo))] {};
    msghdr header {};
    header.msg_name = const_cast<sockaddr_in*> (&destination);
    header.msg_namelen = sizeof (destination);
    header.msg_iov = &data;
    header.msg_iovlen = 1;

    if (unitAddress.s_addr != htonl (INADDR_ANY))
    {
        header.msg_control = control;
        header.msg_controllen = sizeof (control);
        auto* cmsg = CMSG_FIRSTHDR (&header);
        cmsg->cmsg_level = IPPROTO_IP;
        cmsg->cmsg_type = IP_PKTINFO;
        cmsg->cmsg_len = CMSG_LEN (sizeof (in_pktinfo));
        in_pktinfo info {};
        // ipi_spec_dst sets the datagram's source address, so replies come from the unit's address
        // even though the socket is bound to any address.
        info.ipi_spec_dst = unitAddress;
        std::memcpy (CMSG_DATA (cmsg), &info, sizeof (info));
    }

    ::sendmsg (fd, &header, MSG_NOSIGNAL);
}
} // namespace px3sim
