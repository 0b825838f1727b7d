// The embedded artwork: every image present with its exact size, both name lists in order, and
// lookups that answer null for names that are not there.
#include "MessageThread.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// Holds the generated resource name of one embedded image and its size in bytes.
struct Resource
{
    const char* name;
    int size;
};

// The entries are in the order of BinaryData::namedResourceList, which the first test checks index
// by index. Each name is the image's file name with ".svg" written as "_svg".
const Resource expected[] = {
    { "switch_act_svg", 1436 },          { "switch_act_over_svg", 1436 },        { "switch_act_magenta_svg", 1491 },
    { "switch_act_magenta_over_svg", 1491 }, { "switch_act_green_svg", 1491 },   { "switch_act_green_over_svg", 1491 },
    { "switch_act_red_svg", 1491 },      { "switch_act_red_over_svg", 1491 },    { "switch_deact_svg", 1074 },
    { "switch_deact_over_svg", 1074 },   { "switch_deact_magenta_svg", 1129 },   { "switch_deact_magenta_over_svg", 1129 },
    { "switch_deact_green_svg", 1129 },  { "switch_deact_green_over_svg", 1129 }, { "switch_deact_red_svg", 1129 },
    { "switch_deact_red_over_svg", 1129 }, { "filter_divider_svg", 858 },        { "title_chan1_svg", 3812 },
    { "title_chan2_svg", 4783 },         { "title_ch1_mono_svg", 5203 },         { "title_ch2_mono_svg", 5425 },
    { "title_ch1_mid_svg", 3852 },       { "title_ch2_side_svg", 4956 },         { "title_stereo_linked_svg", 5079 },
    { "stereo_button_svg", 1605 },       { "stereo_button_dark_svg", 1608 },     { "dual_mono_button_svg", 1671 },
    { "dual_mono_button_dark_svg", 1674 }, { "mid_button_svg", 2049 },           { "mid_button_dark_svg", 2052 },
    { "dropdown_button_right_svg", 2245 }, { "dropdown_button_left_svg", 6009 }, { "light_svg", 523 },
    { "save_arrow_svg", 668 },           { "reset_arrow_svg", 746 },             { "sync_svg", 693 },
    { "settings_svg", 2913 },            { "connection_arrows_svg", 958 },       { "connection_arrows_green_svg", 957 },
    { "logo_svg", 7550 },
};
} // namespace

TEST (BinaryData, HoldsTheFortyImagesInOrderWithTheirSizesAndFileNames)
{
    // This is an assertion, so the loop below, which reads both generated lists up to index 40,
    // never runs past a shorter list.
    ASSERT_EQ (BinaryData::namedResourceListSize, 40);

    for (int i = 0; i < 40; ++i)
    {
        const juce::String name (expected[i].name);
        SCOPED_TRACE (name.toStdString());

        EXPECT_EQ (name, BinaryData::namedResourceList[i]);
        // Dropping the four characters "_svg" and adding ".svg" gives the original file name, so
        // logo_svg becomes logo.svg.
        const auto fileName = name.dropLastCharacters (4) + ".svg";
        EXPECT_EQ (fileName, BinaryData::originalFilenames[i]);
        EXPECT_EQ (fileName, BinaryData::getNamedResourceOriginalFilename (expected[i].name));

        // size starts at -1 so the comparison below fails if the lookup never writes it.
        int size = -1;
        const auto* data = BinaryData::getNamedResource (expected[i].name, size);
        ASSERT_NE (data, nullptr);
        EXPECT_EQ (size, expected[i].size);
    }

    // Two of the generated per-image size constants are checked against the same numbers as the
    // table.
    EXPECT_EQ (BinaryData::logo_svgSize, 7550);
    EXPECT_EQ (BinaryData::switch_act_red_svgSize, 1491);
}

TEST (BinaryData, UnknownNamesGiveNullAndZero)
{
    // The names tried are empty, a name without its suffix, a file name, another case, a trailing
    // space and a name that is not there. All of them must miss, so lookups match only exact
    // names.
    for (const char* name : { "", "logo", "logo.svg", "LOGO_SVG", "logo_svg ", "switch_act_blue_svg" })
    {
        SCOPED_TRACE (name);
        // size starts non-zero, so the check shows that a failed lookup writes 0 rather than
        // leaving the old value.
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
    }
}

TEST (BinaryData, EveryImageIsADrawingWithContent)
{
    // The drawables are created on the message thread, where JUCE's GUI classes are used.
    px3test::runOnMessageThread ([] {
    for (const auto& resource : expected)
    {
        SCOPED_TRACE (resource.name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resource.name, size);
        auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);
        ASSERT_NE (drawable, nullptr);
        // Non-empty bounds show that the SVG was parsed into shapes with extent, not only into an
        // empty drawable.
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
    }
    });
}
