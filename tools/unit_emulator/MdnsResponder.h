#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

namespace px3sim
{
// Answers multicast DNS queries for the PTR records of "_velmora._udp.local." with one instance,
// the way a unit announces itself. Answers go back by unicast when the query came from a port
// other than 5353 or asked for it (RFC 6762, 5.4 and 6.7), otherwise to the group; they are sent
// from the unit's own address, so that several emulators can share one host.
class MdnsResponder
{
public:
    // The first ignoredQueries queries for the service go unanswered, as if their answers had
    // been lost or held back by a rate limit.
    MdnsResponder (const std::string& instanceName, const in_addr& unitAddress, unsigned ignoredQueries = 0);
    ~MdnsResponder();

    bool isOpen() const { return fd >= 0; }
    int handle() const { return fd; }

    // Reads one datagram and answers it if it asks for the service. Returns a line describing
    // the query, or an empty text when nothing was read.
    std::string handleReadable();

    // Sends the answer to a query to the group unasked, as a responder does when it starts
    // (RFC 6762, 8.3), so that browsers learn of the unit before their next query.
    void announce();

    // Withdraws the service: its PTR record to the group with TTL 0 (RFC 6762, 10.1), so that
    // browsers forget the unit at once instead of when the record expires.
    void sayGoodbye();

private:
    void answer (std::uint16_t id, bool legacy, const sockaddr_in& destination);
    void send (const std::vector<std::uint8_t>& message, const sockaddr_in& destination);
    std::vector<std::uint8_t> instancePointer() const;

    std::string instanceName;
    in_addr unitAddress;
    unsigned queriesLeftToIgnore = 0;
    int fd = -1;

    MdnsResponder (const MdnsResponder&) = delete;
    MdnsResponder& operator= (const MdnsResponder&) = delete;
};
} // namespace px3sim
