#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace px3test
{
// Bytes as the unit emulator prints and reads them: two hexadecimal digits each, spaced.
inline std::string hexLine (const std::vector<int>& bytes)
{
    std::string text;
    char byte[4];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        std::snprintf (byte, sizeof (byte), i == 0 ? "%02x" : " %02x", bytes[i]);
        text += byte;
    }
    return text;
}
} // namespace px3test
