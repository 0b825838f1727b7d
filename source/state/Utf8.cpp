#include "Utf8.h"

namespace px3
{
bool isWellFormedUtf8 (const char* text, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    std::size_t i = 0;

    while (i < size)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The length of the sequence and the range its second byte may take (RFC 3629, table in
        // section 4): the narrowed ranges exclude overlong forms, surrogates and values above
        // U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;

        if (lead >= 0xC2 && lead <= 0xDF)      { length = 2; }
        else if (lead == 0xE0)                 { length = 3; low = 0xA0; }
        else if (lead >= 0xE1 && lead <= 0xEC) { length = 3; }
        else if (lead == 0xED)                 { length = 3; high = 0x9F; }
        else if (lead >= 0xEE && lead <= 0xEF) { length = 3; }
        else if (lead == 0xF0)                 { length = 4; low = 0x90; }
        else if (lead >= 0xF1 && lead <= 0xF3) { length = 4; }
        else if (lead == 0xF4)                 { length = 4; high = 0x8F; }
        else                                   { return false; }

        if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (std::size_t k = 2; k < length; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return false;

        i += length;
    }

    return true;
}
} // namespace px3
