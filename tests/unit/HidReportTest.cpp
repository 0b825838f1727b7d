/*
 * Checks HidManager's static report helpers. normaliseReport rewrites an incoming buffer in place
 * and returns its length. makeStateReport packs the parameter image into a 63-byte report.
 * makeNetworkSettingsReport turns four space-separated network items into a 20-byte report, or
 * into an empty one when the text is malformed.
 */
#include "hardware/LinkCommand.h"
#include "hardware/usb/HidManager.h"

#include <gtest/gtest.h>

using Bytes = std::vector<juce::uint8>;

// A report starting with id 1 is shifted left one byte: bytes 1..61 move to 0..60, byte 61 keeps
// its value, and 62 is returned. A 0x02 report keeps its two payload bytes at the front and
// returns 2. Lengths of 0 or below are returned unchanged and the buffer is untouched; a single
// byte is left alone.
TEST (HidReports, NormalisationDropsIdOneOrTurnsAReportIntoAControlChange)
{
    Bytes state (62, 0);
    for (size_t i = 0; i < state.size(); ++i)
        state[i] = (juce::uint8) i;
    state[0] = 1;
    EXPECT_EQ (HidManager::normaliseReport (state, 62), 62);
    EXPECT_EQ (state[0], 1);  // was byte 1
    EXPECT_EQ (state[60], 61);
    EXPECT_EQ (state[61], 61); // the last byte stays
    EXPECT_EQ (state.size(), 62u);

    Bytes change { 0x02, 5, 20, 9, 9 };
    EXPECT_EQ (HidManager::normaliseReport (change, 5), 2);
    EXPECT_EQ (change[0], 5);
    EXPECT_EQ (change[1], 20);

    Bytes nothing { 7, 7, 7 };
    EXPECT_EQ (HidManager::normaliseReport (nothing, 0), 0);
    EXPECT_EQ (HidManager::normaliseReport (nothing, -1), -1);
    EXPECT_EQ (nothing, (Bytes { 7, 7, 7 }));

    Bytes tiny { 2 };
    EXPECT_EQ (HidManager::normaliseReport (tiny, 1), 1); // too short to be anything; left alone
}

// The header bytes 0x04 0x01 are followed by image bytes 0..34 at report bytes 2..36, and bytes
// 37..62 are zero. Image bytes 35..77 are not carried.
TEST (HidReports, StateReportCarriesImageBytesZeroTo34)
{
    Bytes image (78, 0);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (juce::uint8) (i + 100);

    const auto report = HidManager::makeStateReport (image);
    ASSERT_EQ (report.size(), 63u);
    EXPECT_EQ (report[0], 0x04);
    EXPECT_EQ (report[1], 0x01);
    for (size_t i = 0; i < 35; ++i)
        EXPECT_EQ (report[i + 2], image[i]);
    for (size_t i = 37; i < 63; ++i)
        EXPECT_EQ (report[i], 0);
}

// "Automatic" becomes zero bytes: four for each address item, six for the MAC. Octets are cut to
// their low byte, so 300 becomes 44, "x" reads as 0 and MAC part "1FF" becomes 0xFF. Any item with
// the wrong part count, or a wrong number of items, gives an empty report.
TEST (HidReports, NetworkSettingsReport)
{
    const struct { const char* text; Bytes expected; } cases[] {
        { "192.168.1.20 255.255.255.0 Automatic 0A:1B:2C:3D:4E:5F",
          { 0x04, 0x03, 0xC0, 0xA8, 0x01, 0x14, 0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F } },
        { "Automatic Automatic Automatic Automatic", { 0x04, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "300.1.x.4 1.2.3.4 1.2.3.4 1:2:3:4:5:1FF", { 0x04, 0x03, 44, 1, 0, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 5, 0xFF } },
        { "192.168.1.20 255.255.255 Automatic Automatic", {} },      // three-part mask
        { "10.0.0.1.5 255.255.255.0 Automatic Automatic", {} },      // five-part address
        { "192.168.1.20 255.255.255.0 Automatic 0A:1B:2C:3D:4E", {} }, // five-part MAC
        { "192.168.1.20 255.255.255.0 Automatic", {} },              // three items
        { "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HidManager::makeNetworkSettingsReport (c.text), c.expected) << c.text;
}
