// The discovery's record handling and list, fed with datagrams built here: nothing is sent.
#include "devices/discovery/DnsMessage.h"
#include "devices/discovery/NetworkDiscovery.h"

#include <gtest/gtest.h>

namespace
{
px3::platform::Ipv4Endpoint ipv4Sender (const char* address, std::uint16_t port)
{
    const juce::IPAddress parsed (address);
    return { (std::uint32_t) parsed.address[0] << 24 | (std::uint32_t) parsed.address[1] << 16
                 | (std::uint32_t) parsed.address[2] << 8 | parsed.address[3],
             port };
}

// Builds a response holding one answer whose owner is owner and whose data is target encoded as a
// DNS name, with class IN and a TTL of 120. The type defaults to PTR and is overridden to make a
// record of another type.
std::vector<std::uint8_t> ptrAnswer (const std::string& owner, const std::string& target, std::uint16_t type = px3::dns::typePtr)
{
    px3::dns::MessageWriter writer (0x1234, px3::dns::responseFlags);
    std::vector<std::uint8_t> data;
    px3::dns::appendName (data, target);
    writer.addAnswer (owner, type, px3::dns::classIn, 120, data);
    return writer.bytes();
}

class NetworkDiscoveryRecords : public ::testing::Test
{
protected:
    // discoveredDevices is static and shared by every instance, so it is emptied on both sides of
    // each test to keep entries from leaking between tests.
    void SetUp() override { NetworkDiscovery::discoveredDevices.clear(); }
    void TearDown() override { NetworkDiscovery::discoveredDevices.clear(); }

    void receive (const std::vector<std::uint8_t>& message, const px3::platform::Ipv4Endpoint& sender)
    {
        discovery.handleDatagram (sender, message.data(), message.size());
    }

    NetworkDiscovery discovery;
};
} // namespace

// The instance name "PX3-Unit-ab12" yields the upper-cased serial "AB12", which is also the list's
// key.
TEST_F (NetworkDiscoveryRecords, AnAnswerFilesTheUnitUnderItsSerialNumber)
{
    receive (ptrAnswer ("_velmora._udp.local.", "PX3-Unit-ab12._velmora._udp.local."), ipv4Sender ("192.168.1.40", 5353));

    const auto devices = NetworkDiscovery::discoveredDevices.copy();
    ASSERT_EQ (devices.size(), 1u);
    const auto& unit = devices.at ("AB12");
    EXPECT_EQ (unit.serialNumber, "AB12");
    EXPECT_EQ (unit.ipAddress, "192.168.1.40");
    EXPECT_EQ (unit.status, DiscoveryStatus::found);

    EXPECT_EQ (NetworkDiscovery::getIpAddress ("AB12"), "192.168.1.40");
}

// Each record differs in one point: the service name, the ".locale." ending of the owner, or a
// type other than PTR.
TEST_F (NetworkDiscoveryRecords, RecordsThatAreNotTheServicesPtrAreIgnored)
{
    const auto sender = ipv4Sender ("10.0.0.9", 5353);
    receive (ptrAnswer ("_other._udp.local.", "PX3-Unit-ab12._other._udp.local."), sender);
    receive (ptrAnswer ("_velmora._udp.locale.", "PX3-Unit-ab12._velmora._udp.local."), sender);
    receive (ptrAnswer ("_velmora._udp.local.", "PX3-Unit-ab12._velmora._udp.local.", 33), sender);
    EXPECT_TRUE (NetworkDiscovery::discoveredDevices.copy().empty());
}

// A name without the "PX3-Unit-" shape, or with a further "-x", is still filed, but under the
// empty key with its sender's address.
TEST_F (NetworkDiscoveryRecords, InstanceNamesOfOtherShapesGiveTheEmptySerialNumber)
{
    for (const auto* name : { "Unit-ab12", "PX3-Unit-ab12-x" })
    {
        NetworkDiscovery::discoveredDevices.clear();
        receive (ptrAnswer ("_velmora._udp.local.", std::string (name) + "._velmora._udp.local."), ipv4Sender ("10.0.0.9", 0));
        const auto devices = NetworkDiscovery::discoveredDevices.copy();
        ASSERT_EQ (devices.size(), 1u) << name;
        EXPECT_EQ (devices.begin()->first, "") << name;
        EXPECT_EQ (devices.begin()->second.ipAddress, "10.0.0.9") << name;
    }

    EXPECT_EQ (NetworkDiscovery::getSerialNumber ("Pellaro-PX3-x9y"), "X9Y");
    // A name with nothing after "Pellaro-PX3" has no serial part, so the result is empty.
    EXPECT_EQ (NetworkDiscovery::getSerialNumber ("Pellaro-PX3"), "");
}

// The data length is reduced by one, so the encoded target ends one byte past the end of the
// record.
TEST_F (NetworkDiscoveryRecords, ATargetReachingPastItsRecordIsIgnored)
{
    auto message = ptrAnswer ("_velmora._udp.local.", "PX3-Unit-ab12._velmora._udp.local.");
    // Shorten the record's declared data length by one: its name now runs past the record.
    message[12 + 22 + 8] = 0;
    // The bytes at 12 + 22 + 8 and + 9 are the big-endian data length. It is set to the count of
    // bytes from 12 + 22 + 10 to the end, less one.
    message[12 + 22 + 9] = (std::uint8_t) (message.size() - (12 + 22 + 10) - 1);
    receive (message, ipv4Sender ("10.0.0.9", 5353));
    EXPECT_TRUE (NetworkDiscovery::discoveredDevices.copy().empty());
}

// The list is static, so stopping or destroying one instance must not clear entries that another
// instance heard.
TEST_F (NetworkDiscoveryRecords, StoppingOrDisablingOneInstanceLeavesTheSharedListToTheOthers)
{
    receive (ptrAnswer ("_velmora._udp.local.", "PX3-Unit-ab12._velmora._udp.local."), ipv4Sender ("10.0.0.9", 5353));
    ASSERT_EQ (NetworkDiscovery::discoveredDevices.copy().size(), 1u);

    {
        NetworkDiscovery other; // never started here: a unit test sends nothing
        other.stopDiscovery();
        // A stop on an instance that was never started leaves no pass running.
        EXPECT_FALSE (other.isPassRunning());
    } // and destroyed, as when an instance is closed

    const auto devices = NetworkDiscovery::discoveredDevices.copy();
    ASSERT_EQ (devices.size(), 1u);
    EXPECT_EQ (devices.at ("AB12").ipAddress, "10.0.0.9");
}

// The fourth argument marks the datagram as an announcement. heard counts all three receipts of
// the same answer, while announcements counts only the two marked ones.
TEST_F (NetworkDiscoveryRecords, AnswersAndAnnouncementsAreCountedApart)
{
    const auto answer = ptrAnswer ("_velmora._udp.local.", "PX3-Unit-ab12._velmora._udp.local.");
    const auto sender = ipv4Sender ("10.0.0.9", 5353);
    discovery.handleDatagram (sender, answer.data(), answer.size(), false);
    discovery.handleDatagram (sender, answer.data(), answer.size(), true);
    discovery.handleDatagram (sender, answer.data(), answer.size(), true);

    // Repeated receipts update the one "AB12" entry rather than adding new ones.
    const auto unit = NetworkDiscovery::discoveredDevices.copy().at ("AB12");
    EXPECT_EQ (unit.heard, 3u);
    EXPECT_EQ (unit.announcements, 2u);
}
