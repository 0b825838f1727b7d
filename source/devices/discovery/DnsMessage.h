#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Multicast DNS messages (RFC 1035 layout, RFC 6762 conventions), as far as service discovery
// needs them. The decoder trusts nothing in a datagram: every read is checked against its size,
// a name follows at most maxCompressionPointers pointers, and every loop is bounded by the size.
// Plain C++ without JUCE, so that the unit emulator and the fuzzer share it.
namespace px3::dns
{
constexpr std::uint16_t typeA = 1;
constexpr std::uint16_t typePtr = 12;
constexpr std::uint16_t classIn = 1;
constexpr std::uint16_t unicastResponseBit = 0x8000; // in a question's class (QU)
constexpr std::uint16_t cacheFlushBit = 0x8000;      // in a record's class
constexpr std::uint16_t responseFlags = 0x8400;      // QR and AA
constexpr std::size_t headerSize = 12;
constexpr int maxCompressionPointers = 16;
constexpr std::size_t maxNameLength = 256;            // characters of a decoded name
constexpr std::uint16_t mdnsPort = 5353;

struct Header
{
    std::uint16_t id = 0, flags = 0;
    std::uint16_t questionCount = 0, answerCount = 0, authorityCount = 0, additionalCount = 0;
};

struct Question
{
    std::string name;
    std::uint16_t type = 0, questionClass = 0;
};

// One resource record; its data stays in the message, at dataOffset.
struct Record
{
    std::string ownerName;
    std::uint16_t type = 0, recordClass = 0;
    std::uint32_t ttl = 0;
    std::size_t dataOffset = 0, dataLength = 0;
};

// Decodes the name at offset (labels joined with ".", ending in "."; the root is "."). On success
// offset moves past the name's bytes in place. Fails on a read past the end, a reserved label
// type, a name longer than maxNameLength or more than maxCompressionPointers pointers.
bool readName (const std::uint8_t* message, std::size_t size, std::size_t& offset, std::string& name);

bool readHeader (const std::uint8_t* message, std::size_t size, Header& header);

// Calls onQuestion for every question; returns false (after the good ones) on a malformed one.
bool forEachQuestion (const std::uint8_t* message, std::size_t size,
                      const std::function<void (const Question&)>& onQuestion);

// Skips the questions and calls onRecord for every record of the answer, authority and
// additional sections whose data lies inside the message. Decoding stops at the first record
// that does not: what follows it cannot be located. Returns false when it stopped early.
bool forEachRecord (const std::uint8_t* message, std::size_t size,
                    const std::function<void (const Record&)>& onRecord);

// Encodes a dotted name ("_velmora._udp.local.") as labels; false for an empty label inside it
// or a label longer than 63 bytes.
bool appendName (std::vector<std::uint8_t>& out, const std::string& name);

// A message with one question for the PTR records of serviceType (transaction id 0, flags 0),
// asking for a unicast answer when unicastResponse is set.
std::vector<std::uint8_t> makePtrQuery (const std::string& serviceType, bool unicastResponse);

// Builds a message section by section (for responders and tests).
class MessageWriter
{
public:
    MessageWriter (std::uint16_t id, std::uint16_t flags);

    bool addQuestion (const std::string& name, std::uint16_t type, std::uint16_t questionClass);
    bool addAnswer (const std::string& name, std::uint16_t type, std::uint16_t recordClass,
                    std::uint32_t ttl, const std::vector<std::uint8_t>& data);
    bool addAdditional (const std::string& name, std::uint16_t type, std::uint16_t recordClass,
                        std::uint32_t ttl, const std::vector<std::uint8_t>& data);

    const std::vector<std::uint8_t>& bytes() const { return message; }

private:
    bool addRecord (std::size_t countOffset, const std::string& name, std::uint16_t type,
                    std::uint16_t recordClass, std::uint32_t ttl, const std::vector<std::uint8_t>& data);
    void incrementCount (std::size_t countOffset);

    std::vector<std::uint8_t> message;
};
} // namespace px3::dns
