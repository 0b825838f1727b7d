// The platform's multicast sockets on a private LAN, whose veth interface is a guaranteed
// multicast interface: listed, and carrying a query to the group's listener and back to us.
#include "NetworkFixture.h"

#include "platform/MulticastSockets.h"
#include "platform/WorkerSignal.h"

namespace px3test
{
namespace
{
namespace multicast = px3::platform::multicast;

constexpr std::uint32_t pluginSide = 0x0a4d0001; // PrivateLan::pluginAddress, 10.77.0.1
constexpr std::uint32_t group = 0xe00000fb;      // 224.0.0.251
constexpr std::uint16_t groupPort = 5353;

// Closes a socket of the platform's when the test ends, however it ends.
struct Socket
{
    explicit Socket (int opened) : handle (opened) {}
    ~Socket()
    {
        if (handle >= 0)
            multicast::closeSocket (handle);
    }

    const int handle;
};
} // namespace

TEST (PlatformMulticastOnALan, TheLansInterfaceCarriesAQueryToTheGroupsListeners)
{
    PX3_REQUIRE_PRIVATE_NETWORK();
    PrivateLan lan;
    ASSERT_TRUE (lan.ok());

    const auto interfaces = multicast::interfaceAddresses (32);
    EXPECT_EQ (interfaces, std::vector<std::uint32_t> { pluginSide }) << "the veth end, without loopback";

    const Socket query (multicast::openQuerySocket (pluginSide));
    ASSERT_GE (query.handle, 0);
    const auto queryPort = multicast::localPort (query.handle);
    EXPECT_NE (queryPort, 0);

    // Two listeners share the port, as ours shares it with the system's responder.
    const Socket listener (multicast::openGroupListener (group, groupPort, interfaces));
    const Socket sharing (multicast::openGroupListener (group, groupPort, interfaces));
    ASSERT_GE (listener.handle, 0);
    ASSERT_GE (sharing.handle, 0);
    EXPECT_EQ (multicast::localPort (listener.handle), groupPort);
    EXPECT_LT (multicast::openGroupListener (group, groupPort, {}), 0) << "joined on no interface";

    std::uint8_t buffer[16] {};
    px3::platform::Ipv4Endpoint sender;
    EXPECT_EQ (multicast::receiveFrom (listener.handle, buffer, sizeof (buffer), sender), -1) << "nothing waits";

    const std::uint8_t datagram[] { 1, 2, 3 };
    ASSERT_TRUE (multicast::sendTo (query.handle, { group, groupPort }, datagram, sizeof (datagram)));

    WorkerSignal signal;
    for (const auto handle : { listener.handle, sharing.handle })
    {
        ASSERT_TRUE (signal.waitForReadable (handle, 10000)) << "looped back to this computer's listeners";
        sender = {};
        ASSERT_EQ (multicast::receiveFrom (handle, buffer, sizeof (buffer), sender), (int) sizeof (datagram));
        EXPECT_EQ (std::vector<std::uint8_t> (buffer, buffer + sizeof (datagram)), std::vector<std::uint8_t> (datagram, datagram + sizeof (datagram)));
        EXPECT_EQ (sender.address, pluginSide);
        EXPECT_EQ (sender.port, queryPort);
    }

    // An answer by unicast to the query socket, cut to the buffer it is read into.
    const std::uint8_t answer[] { 9, 8, 7, 6 };
    ASSERT_TRUE (multicast::sendTo (listener.handle, { pluginSide, queryPort }, answer, sizeof (answer)));
    ASSERT_TRUE (signal.waitForReadable (query.handle, 10000));
    ASSERT_EQ (multicast::receiveFrom (query.handle, buffer, 2, sender), 2);
    EXPECT_EQ (buffer[0], 9);
    EXPECT_EQ (buffer[1], 8);
    EXPECT_EQ (sender.address, pluginSide);
    EXPECT_EQ (sender.port, groupPort);
}
} // namespace px3test
