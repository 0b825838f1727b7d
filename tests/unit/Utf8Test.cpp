#include "state/Utf8.h"

#include <gtest/gtest.h>

#include <string>

TEST (Utf8, OnlyWellFormedSequencesPass)
{
    const struct
    {
        std::string bytes;
        bool wellFormed;
    } cases[] {
        { "", true },
        { "plain ASCII <a/>", true },
        { "\xc2\xb5s \xe2\x88\x9e \xf0\x9f\x8e\x9a", true },      // two-, three- and four-byte forms
        { "\xed\x9f\xbf \xee\x80\x80 \xf4\x8f\xbf\xbf", true },   // just below and above the surrogates, U+10FFFF
        { "\xc1\x83", false },                                     // overlong 'C'
        { "\xc0\xbc", false },                                     // overlong '<'
        { "\xe0\x80\xbc", false },                                 // overlong three-byte form
        { "\xf0\x80\x80\xbc", false },                             // overlong four-byte form
        { "\xed\xa0\x80", false },                                 // a surrogate
        { "\xf4\x90\x80\x80", false },                             // above U+10FFFF
        { "\xf5\x80\x80\x80", false },
        { "\x80", false },                                         // a stray continuation byte
        { "\xc2", false },                                         // cut short at the end
        { "\xe2\x88", false },
        { "\xe2\x28\xa1", false },                                 // a missing continuation byte
        { "\xff", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (px3::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed) << "bytes: " << c.bytes;
}
