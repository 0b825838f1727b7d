/*
 * Tests for the DNS message code: building a PTR query, decoding names that use compression
 * pointers, walking records and encoding names. The helpers build a bare 12-byte header with only
 * the question and answer counts set. They collect records through forEachRecord together with
 * whether it got to the end. Malformed names and messages are fed in to check that each bad form
 * is rejected or cut off.
 */
#include "devices/discovery/DnsMessage.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Each count goes in the low byte of its 16-bit field (offsets 5 and 7), so values above 255
// cannot be set here.
Bytes header (std::uint16_t questions, std::uint16_t answers)
{
    return { 0, 0, 0x84, 0, 0, (std::uint8_t) questions, 0, (std::uint8_t) answers, 0, 0, 0, 0 };
}

std::vector<px3::dns::Record> recordsOf (const Bytes& message, bool* complete = nullptr)
{
    std::vector<px3::dns::Record> records;
    // The result is true only when every record the header counts was read; records before a
    // failure are still delivered.
    const auto ok = px3::dns::forEachRecord (message.data(), message.size(), [&] (const px3::dns::Record& r) { records.push_back (r); });
    if (complete != nullptr)
        *complete = ok;
    return records;
}
} // namespace

TEST (DnsMessage, QueryForTheServiceIsTheStandardPtrQuestion)
{
    // The header has one question, then the name as length-prefixed labels ending in a zero byte,
    // then type 12 (PTR) and class 1 (IN).
    const auto query = px3::dns::makePtrQuery ("_velmora._udp.local.", false);
    const Bytes expected { 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
                           8, '_', 'v', 'e', 'l', 'm', 'o', 'r', 'a', 4, '_', 'u', 'd', 'p', 5, 'l', 'o', 'c', 'a', 'l', 0,
                           0, 12, 0, 1 };
    EXPECT_EQ (query, expected);

    const auto unicast = px3::dns::makePtrQuery ("_velmora._udp.local.", true);
    // Asking for a unicast reply sets the top bit of the class field, so the class bytes become
    // 0x80 0x01.
    EXPECT_EQ (unicast[unicast.size() - 2], 0x80);
    EXPECT_EQ (unicast.back(), 0x01);
}

TEST (DnsMessage, NamesDecodeWithCompressionPointers)
{
    // The writer puts the first owner name straight after the 12-byte header, at offset 12, which
    // the second record points back to.
    px3::dns::MessageWriter writer (7, px3::dns::responseFlags);
    Bytes target;
    ASSERT_TRUE (px3::dns::appendName (target, "PX3-Unit-ab12._velmora._udp.local."));
    writer.addAnswer ("_velmora._udp.local.", px3::dns::typePtr, px3::dns::classIn, 120, target);
    auto message = writer.bytes();

    // A second record whose owner is a pointer to the first owner (offset 12) and whose target
    // is a label followed by a pointer to that owner.
    const Bytes second { 0xc0, 12, 0, 12, 0, 1, 0, 0, 0, 60, 0, 6, 3, 'a', '-', 'b', 0xc0, 12 };
    message.insert (message.end(), second.begin(), second.end());
    // Raises the low byte of the answer count to 2 so that it covers the appended record.
    message[7] = 2;

    bool complete = false;
    const auto records = recordsOf (message, &complete);
    ASSERT_TRUE (complete);
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[1].ownerName, "_velmora._udp.local.");

    std::string name;
    auto offset = records[1].dataOffset;
    ASSERT_TRUE (px3::dns::readName (message.data(), message.size(), offset, name));
    EXPECT_EQ (name, "a-b._velmora._udp.local.");
    // After a pointer, readName leaves the offset just past the pointer's two bytes, which here is
    // the end of the 6-byte data (1 + 3 label bytes, then the 2-byte pointer).
    EXPECT_EQ (offset, records[1].dataOffset + records[1].dataLength);

    offset = records[0].dataOffset;
    ASSERT_TRUE (px3::dns::readName (message.data(), message.size(), offset, name));
    EXPECT_EQ (name, "PX3-Unit-ab12._velmora._udp.local.");
}

TEST (DnsMessage, MalformedNamesAreRejected)
{
    struct Case { const char* what; Bytes name; };

    // Five labels of 60 characters make 300 characters before any dots are counted, over the 256
    // limit.
    Bytes longName;
    for (int i = 0; i < 5; ++i)
    {
        longName.push_back (60);
        longName.insert (longName.end(), 60, 'x');
    }
    longName.push_back (0);

    // 0xc0 0xff points at offset 255, far past this 14-byte message.
    const Case cases[] {
        { "pointer to itself", { 0xc0, 12 } },
        { "two pointers in a loop", { 0xc0, 14, 0xc0, 12 } },
        { "pointer past the end", { 0xc0, 0xff } },
        { "pointer cut short", { 0xc0 } },
        { "label past the end", { 10, 'a', 'b' } },
        { "no terminating zero", { 1, 'a' } },
        { "reserved label type 0x40", { 0x41, 'a', 0 } },
        { "reserved label type 0x80", { 0x81, 'a', 0 } },
        { "longer than 256 characters", longName },
    };

    for (const auto& c : cases)
    {
        auto message = header (0, 0);
        message.insert (message.end(), c.name.begin(), c.name.end());
        // Each name starts straight after the empty header.
        std::size_t offset = 12;
        std::string name;
        EXPECT_FALSE (px3::dns::readName (message.data(), message.size(), offset, name)) << c.what;
    }
}

TEST (DnsMessage, SixteenPointersAreFollowedButNotSeventeen)
{
    for (const int pointers : { 16, 17 })
    {
        // A chain: each pointer points at the next one, the last at the label "a".
        auto message = header (0, 0);
        const auto first = message.size();
        for (int i = 0; i < pointers; ++i)
        {
            // Each pointer holds the offset of the next one; the last (i = n - 1) points to first
            // + 2n, where the label "a" begins, for example 12 + 32 = 44 for 16 pointers.
            const auto next = first + 2 * (std::size_t) (i + 1);
            message.push_back ((std::uint8_t) (0xc0 | (next >> 8)));
            message.push_back ((std::uint8_t) next);
        }
        message.insert (message.end(), { 1, 'a', 0 });

        std::size_t offset = first;
        std::string name;
        EXPECT_EQ (px3::dns::readName (message.data(), message.size(), offset, name), pointers == 16) << pointers;
        if (pointers == 16)
        {
            EXPECT_EQ (name, "a.");
            // The offset ends just past the first pointer only: 12 + 2 = 14.
            EXPECT_EQ (offset, first + 2);
        }
    }
}

TEST (DnsMessage, RecordsAfterOneWhoseDataOverrunsAreNotDelivered)
{
    px3::dns::MessageWriter writer (0, px3::dns::responseFlags);
    writer.addAnswer ("a.local.", px3::dns::typeA, px3::dns::classIn, 120, { 10, 0, 0, 1 });
    writer.addAnswer ("b.local.", px3::dns::typeA, px3::dns::classIn, 120, { 10, 0, 0, 2 });
    auto message = writer.bytes();
    message[7] = 3;              // claims a third record
    message.back() = 2;
    message.resize (message.size() - 2); // and the second record's data is cut short

    bool complete = true;
    const auto records = recordsOf (message, &complete);
    // The count claims three records and the second cannot be read, so the walk reports that it is
    // incomplete and delivers only the first.
    EXPECT_FALSE (complete);
    ASSERT_EQ (records.size(), 1u);
    EXPECT_EQ (records[0].ownerName, "a.local.");
}

TEST (DnsMessage, HugeCountsInATinyMessageEndQuickly)
{
    // All four counts are 0xffff, but only one byte follows the header, so parsing must stop at
    // the end of the data rather than go by the counts.
    Bytes message { 0, 0, 0x84, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0 };
    EXPECT_TRUE (recordsOf (message).empty());
    // Three bytes are shorter than a header.
    EXPECT_TRUE (recordsOf ({ 1, 2, 3 }).empty());
}

TEST (DnsMessage, EncodingRejectsBadLabels)
{
    Bytes out;
    // An empty label, and a label of 64 characters, one over the 63-character limit that DNS sets
    // for a label.
    EXPECT_FALSE (px3::dns::appendName (out, "a..local."));
    EXPECT_FALSE (px3::dns::appendName (out, std::string (64, 'x') + ".local."));
    // Failed encodings leave the output unchanged.
    EXPECT_TRUE (out.empty());
    // The root name alone encodes as a single zero byte.
    EXPECT_TRUE (px3::dns::appendName (out, "."));
    EXPECT_EQ (out, Bytes { 0 });
}
