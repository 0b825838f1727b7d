#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace px3sim
{
// Answers multicast DNS queries for the PTR records of "_velmora._udp.local." with one instance,
// the way a unit announces itself. Answers go back by unicast when the query came from a port
// other than 5353 or asked for it (RFC 6762, 5.4 and 6.7), otherwise to the group; they are sent
// from the unit's own address, so that several emulators can share one host.
class MdnsResponder
{
public:
    MdnsResponder (const std::string& instanceName, const in_addr& unitAddress);
    ~MdnsResponder();

    bool isOpen() const { return fd >= 0; }
    int handle() const { return fd; }

    // Reads one datagram and answers it if it asks for the service. Returns a line describing
    // the query, or an empty text when nothing was read.
    std::string handleReadable();

private:
    void answer (std::uint16_t id, bool legacy, const sockaddr_in& destination);

    std::string instanceName;
    in_addr unitAddress;
    int fd = -1;

    MdnsResponder (const MdnsResponder&) = delete;
    MdnsResponder& operator= (const MdnsResponder&) = delete;
};
} // namespace px3sim
