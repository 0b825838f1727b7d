/*
 * Decodes and encodes the multicast DNS messages that discovery exchanges, working on raw byte
 * buffers. Decoding reads the header, walks the questions through skipQuestions, then reads each
 * record's name and fixed fields. Every read helper takes the offset by reference and moves it
 * only when its bytes are there. Record data is not copied: a Record gives its offset and length
 * in the message. MessageWriter encodes by appending names, fields and data in network byte order
 * and raising the matching count in the twelve-byte header.
 */
#include "DnsMessage.h"

namespace px3::dns
{
namespace
{
// Byte positions of the big-endian question, answer and additional counts inside the header.
constexpr std::size_t questionCountOffset = 4, answerCountOffset = 6, additionalCountOffset = 10;
constexpr std::size_t maxLabelLength = 63;

bool readU16 (const std::uint8_t* message, std::size_t size, std::size_t& offset, std::uint16_t& value)
{
    // Testing offset > size first keeps size - offset from wrapping below zero, and offset moves
    // only when both bytes are present.
    if (offset > size || size - offset < 2)
        return false;

    value = (std::uint16_t) ((message[offset] << 8) | message[offset + 1]);
    offset += 2;
    return true;
}

bool readU32 (const std::uint8_t* message, std::size_t size, std::size_t& offset, std::uint32_t& value)
{
    std::uint16_t high = 0, low = 0;
    if (! readU16 (message, size, offset, high) || ! readU16 (message, size, offset, low))
        return false;

    value = ((std::uint32_t) high << 16) | low;
    return true;
}

void appendU16 (std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back ((std::uint8_t) (value >> 8));
    out.push_back ((std::uint8_t) value);
}

// Each question is a name, a type and a class; the first one that cannot be read stops the walk,
// with offset left partway through it.
bool skipQuestions (const std::uint8_t* message, std::size_t size, std::size_t& offset, int count,
                    const std::function<void (const Question&)>* onQuestion)
{
    for (int i = 0; i < count; ++i)
    {
        Question question;
        if (! readName (message, size, offset, question.name)
            || ! readU16 (message, size, offset, question.type)
            || ! readU16 (message, size, offset, question.questionClass))
            return false;

        if (onQuestion != nullptr)
            (*onQuestion) (question);
    }

    return true;
}
} // namespace

bool readName (const std::uint8_t* message, std::size_t size, std::size_t& offset, std::string& name)
{
    name.clear();
    auto position = offset;
    std::size_t endOfName = 0; // where the name's own bytes end, once a pointer was followed
    int pointersFollowed = 0;

    for (;;)
    {
        if (position >= size)
            return false;

        const auto length = message[position];

        if (length == 0)
        {
            if (name.empty())
                name = ".";

            // Once a pointer was followed, the caller continues after that first pointer's two
            // bytes, not where the chase ended: a one-byte label at 20 followed by a pointer at 22
            // leaves offset at 24.
            offset = pointersFollowed > 0 ? endOfName : position + 1;
            return true;
        }

        switch (length & 0xc0)
        {
            case 0xc0:
            {
                // A pointer needs a second byte, and the count also ends pointer loops, such as a
                // pointer aimed at itself.
                if (position + 1 >= size || ++pointersFollowed > maxCompressionPointers)
                    return false;

                if (pointersFollowed == 1)
                    endOfName = position + 2;

                // The low six bits and the next byte form a 14-bit offset from the message start:
                // 0xc0 0x0c points at 12, the first byte after the header.
                position = ((std::size_t) (length & 0x3f) << 8) | message[position + 1];
                continue;
            }

            case 0x00:
            {
                // position is below size here, so the subtraction cannot wrap; the + 1 counts the
                // dot each label adds to the decoded name.
                if (size - position - 1 < length || name.size() + length + 1 > maxNameLength)
                    return false;

                name.append (reinterpret_cast<const char*> (message + position + 1), length);
                name += '.';
                position += 1 + (std::size_t) length;
                continue;
            }

            default: // 0x40 and 0x80: reserved label types
                return false;
        }
    }
}

bool readHeader (const std::uint8_t* message, std::size_t size, Header& header)
{
    std::size_t offset = 0;
    return readU16 (message, size, offset, header.id)
        && readU16 (message, size, offset, header.flags)
        && readU16 (message, size, offset, header.questionCount)
        && readU16 (message, size, offset, header.answerCount)
        && readU16 (message, size, offset, header.authorityCount)
        && readU16 (message, size, offset, header.additionalCount);
}

bool forEachQuestion (const std::uint8_t* message, std::size_t size,
                      const std::function<void (const Question&)>& onQuestion)
{
    Header header;
    if (! readHeader (message, size, header))
        return false;

    std::size_t offset = headerSize;
    return skipQuestions (message, size, offset, header.questionCount, &onQuestion);
}

bool forEachRecord (const std::uint8_t* message, std::size_t size,
                    const std::function<void (const Record&)>& onRecord)
{
    Header header;
    if (! readHeader (message, size, header))
        return false;

    std::size_t offset = headerSize;
    if (! skipQuestions (message, size, offset, header.questionCount, nullptr))
        return false;

    // Every record takes at least 11 bytes, so the loop ends with the message however large the
    // counts claim to be.
    const int recordCount = header.answerCount + header.authorityCount + header.additionalCount;

    for (int i = 0; i < recordCount; ++i)
    {
        Record record;
        std::uint16_t dataLength = 0;

        if (! readName (message, size, offset, record.ownerName)
            || ! readU16 (message, size, offset, record.type)
            || ! readU16 (message, size, offset, record.recordClass)
            || ! readU32 (message, size, offset, record.ttl)
            || ! readU16 (message, size, offset, dataLength)
            || size - offset < dataLength)
            return false;

        record.dataOffset = offset;
        record.dataLength = dataLength;
        offset += dataLength;
        onRecord (record);
    }

    return true;
}

bool appendName (std::vector<std::uint8_t>& out, const std::string& name)
{
    // Labels go into a scratch vector so that out is left untouched when a label is rejected.
    std::vector<std::uint8_t> encoded;
    // An empty name also skips the loop and, like the root, encodes as the single zero byte.
    std::size_t start = name == "." ? 1 : 0; // the root has no label

    while (start < name.size())
    {
        auto end = name.find ('.', start);
        if (end == std::string::npos)
            end = name.size();

        const auto length = end - start;
        if (length == 0 || length > maxLabelLength)
            return false;

        encoded.push_back ((std::uint8_t) length);
        // Each label is preceded by its length, so _udp.local. becomes 4 _udp 5 local 0; a
        // trailing dot adds no empty label because start then equals the size.
        encoded.insert (encoded.end(), name.begin() + (std::ptrdiff_t) start, name.begin() + (std::ptrdiff_t) end);
        start = end + 1;
    }

    encoded.push_back (0);
    out.insert (out.end(), encoded.begin(), encoded.end());
    return true;
}

std::vector<std::uint8_t> makePtrQuery (const std::string& serviceType, bool unicastResponse)
{
    MessageWriter writer (0, 0);
    // With unicastResponse set the class is 0x8001, otherwise it is 0x0001.
    writer.addQuestion (serviceType, typePtr, (std::uint16_t) (classIn | (unicastResponse ? unicastResponseBit : 0)));
    return writer.bytes();
}

//==============================================================================
MessageWriter::MessageWriter (std::uint16_t id, std::uint16_t flags)
{
    appendU16 (message, id);
    appendU16 (message, flags);
    // id and flags fill the first four bytes; resizing to twelve zero-fills the four counts.
    message.resize (headerSize, 0);
}

bool MessageWriter::addQuestion (const std::string& name, std::uint16_t type, std::uint16_t questionClass)
{
    const auto rollback = message.size();
    if (! appendName (message, name))
    {
        message.resize (rollback);
        return false;
    }

    appendU16 (message, type);
    appendU16 (message, questionClass);
    incrementCount (questionCountOffset);
    return true;
}

bool MessageWriter::addAnswer (const std::string& name, std::uint16_t type, std::uint16_t recordClass,
                               std::uint32_t ttl, const std::vector<std::uint8_t>& data)
{
    return addRecord (answerCountOffset, name, type, recordClass, ttl, data);
}

bool MessageWriter::addAdditional (const std::string& name, std::uint16_t type, std::uint16_t recordClass,
                                   std::uint32_t ttl, const std::vector<std::uint8_t>& data)
{
    return addRecord (additionalCountOffset, name, type, recordClass, ttl, data);
}

bool MessageWriter::addRecord (std::size_t countOffset, const std::string& name, std::uint16_t type,
                               std::uint16_t recordClass, std::uint32_t ttl, const std::vector<std::uint8_t>& data)
{
    // The data length is written as a single 16-bit field.
    if (data.size() > 0xffff)
        return false;

    const auto rollback = message.size();
    if (! appendName (message, name))
    {
        message.resize (rollback);
        return false;
    }

    appendU16 (message, type);
    appendU16 (message, recordClass);
    // The 32-bit TTL is written high half first, which is the order readU32 expects.
    appendU16 (message, (std::uint16_t) (ttl >> 16));
    appendU16 (message, (std::uint16_t) ttl);
    appendU16 (message, (std::uint16_t) data.size());
    message.insert (message.end(), data.begin(), data.end());
    incrementCount (countOffset);
    return true;
}

void MessageWriter::incrementCount (std::size_t countOffset)
{
    // The count is read big-endian, increased by one and written back: 0x00ff becomes 0x0100,
    // stored as the bytes 0x01 0x00.
    const auto count = (std::uint16_t) (((message[countOffset] << 8) | message[countOffset + 1]) + 1);
    message[countOffset] = (std::uint8_t) (count >> 8);
    message[countOffset + 1] = (std::uint8_t) count;
}
} // namespace px3::dns
