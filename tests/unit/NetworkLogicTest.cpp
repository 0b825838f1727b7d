/*
 * Table-driven checks of the text rules in px3::NetworkLogic: which IPv4 and MAC address strings
 * are accepted, and how a MAC address reported by a unit is padded for display.
 */
#include "settings/NetworkLogic.h"

#include <gtest/gtest.h>

// Exactly four parts, each 0 to 255 with at most three digits, so "010" passes and "0001" fails.
// Any surrounding space or newline fails.
TEST (NetworkLogic, AddressesAreFourNumbersUpTo255)
{
    const std::pair<const char*, bool> cases[] = {
        { "192.168.0.10", true },     { "010.001.000.099", true }, { "0.0.0.0", true },
        { "255.255.255.255", true },  { "192.168.0.256", false },  { "192.168.0", false },
        { "192.168.0.1a", false },    { " 192.168.0.1", false },   { "192.168.0.1\n", false },
        { "1.2.3.4.5", false },       { "0001.2.3.4", false },     { "Automatic", false },
        { "", false },                { "-1.2.3.4", false },       { "300.1.1.1", false },
    };

    for (const auto& [text, valid] : cases)
        EXPECT_EQ (px3::NetworkLogic::validateIpAddress (text), valid) << text;
}

// Exactly six parts of two hex digits each, separated only by colons; letter case may be mixed.
TEST (NetworkLogic, MacAddressesAreSixHexPairs)
{
    const std::pair<const char*, bool> cases[] = {
        { "aa:BB:cc:00:11:ff", true },  { "AA:BB:CC:DD:EE:FF", true }, { "aa-bb-cc-dd-ee-ff", false },
        { "aa:bb:cc:dd:ee", false },    { "0:0:0:0:0:0", false },      { "aa:bb:cc:dd:ee:fg", false },
        { "aa:bb:cc:dd:ee:ff:00", false }, { "", false },
    };

    for (const auto& [text, valid] : cases)
        EXPECT_EQ (px3::NetworkLogic::validateMacAddress (text), valid) << text;
}

// Single-digit parts gain a leading zero, so "b" shows as "0b". Text that is not six parts of one
// or two hex digits comes back unchanged, as the five-part, "123", "g", empty-part and "Automatic"
// cases show.
TEST (NetworkLogic, UnitMacAddressesAreShownInPairs)
{
    const std::pair<const char*, const char*> cases[] = {
        { "0:1c:c0:5a:b:ff", "00:1c:c0:5a:0b:ff" }, { "aa:BB:cc:00:11:ff", "aa:BB:cc:00:11:ff" },
        { "0:0:0:0:0:0", "00:00:00:00:00:00" },     { "1:2:3:4:5", "1:2:3:4:5" },
        { "1:2:3:4:5:123", "1:2:3:4:5:123" },       { "1:2:3:4:5:g", "1:2:3:4:5:g" },
        { "1:2::4:5:6", "1:2::4:5:6" },             { "Automatic", "Automatic" },
    };

    for (const auto& [reported, shown] : cases)
        EXPECT_EQ (px3::NetworkLogic::macAddressInPairs (reported), shown) << reported;
}
