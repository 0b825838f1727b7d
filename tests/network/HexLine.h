#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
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

// The bytes of an emulator line after its first wordsBefore words: 2 for "datagram ADDRESS:PORT
// HEX...", 1 for "image HEX...".
inline std::vector<int> hexBytesAfter (const std::string& line, int wordsBefore)
{
    std::istringstream words (line);
    std::string word;
    for (int i = 0; i < wordsBefore; ++i)
        words >> word;

    std::vector<int> bytes;
    while (words >> word)
        bytes.push_back ((int) std::strtol (word.c_str(), nullptr, 16));
    return bytes;
}
} // namespace px3test
