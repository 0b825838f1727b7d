// A preset loaded from the window of the built bundle, by a click on the preset bar as a user makes
// it, while the instance is connected to a unit on the network. Runs under Xvfb.
#include "NetworkHostFixture.h"
#include "ScreenPointer.h"

using namespace px3host;

namespace
{
// The left preset bar's "next" button, in window coordinates at 100%.
constexpr int leftNextButtonX = 135 + 252 + 12, leftNextButtonY = 42 + 12;

// A left-channel preset in the folder every instance lists, differing from the defaults in its
// Low Gain (+3 dB: 26 on the unit) and its Hi Freq position.
void writeOnlyPreset()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    ASSERT_TRUE (dataHome.isNotEmpty()) << "the tests run with a private data folder";
    const auto folder = juce::File (dataHome).getChildFile ("Velmora_Audio/Pellaro_PX3_Control");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    const std::pair<const char*, const char*> values[] {
        { "lo", "100" },       { "mid", "1500" },     { "hi", "8114" },     { "gain_lo", "3.0" },
        { "gain_mid", "0.0" }, { "gain_hi", "0.0" },  { "gain_input", "0" }, { "gain_output", "0" },
        { "lo_cut", "18" },    { "hi_cut", "40000" }, { "in_button", "1" },  { "ins_button", "0" },
        { "lo_switch", "1" },  { "mid_switch", "1" }, { "hi_switch", "1" },  { "lo_cut_switch", "0" },
        { "hi_cut_switch", "0" },
    };
    juce::XmlElement preset ("VadedureViridizav");
    for (const auto& [id, value] : values)
    {
        auto* param = preset.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }
    preset.createNewChildElement ("VERSION")->setAttribute ("value", "1");
    ASSERT_TRUE (folder.getChildFile ("Warm.preset").replaceWithText (preset.toString()));
}
} // namespace

TEST_F (NetworkHost, APresetLoadedFromTheWindowSendsTheUnitOneFullState)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    writeOnlyPreset();
    auto unit = startUnit ("AB12", PrivateLan::unitAddress);
    auto instance = loadConnectedTo ("AB12", *unit);
    ASSERT_NE (instance, nullptr);

    const px3host::WindowOnScreen shown (*instance);
    ASSERT_TRUE (shown.isOpen());
    const auto window = shown.topLeft();

    ASSERT_TRUE (shown.waitUntilShown());
    px3test::drainMessageThread();
    unit->clearLines();

    // With one preset in the list, stepping to the next one loads it.
    ASSERT_TRUE (px3test::clickOnScreen (window.x + leftNextButtonX, window.y + leftNextButtonY));
    const auto carriesThePreset = [] (const std::vector<int>& d) { return d.size() == 78 && d[(size_t) unitGainLoLeft] == 26; };
    const auto state = unit->waitForLine ([&] (const std::string& line) { return isDatagram (line) && carriesThePreset (bytesOf (line)); },
                                          std::chrono::seconds (5));
    ASSERT_FALSE (state.empty()) << "the click loaded no preset";

    // Once the changes settle the unit is asked for its image, in case the LAN lost the state;
    // it holds the preset, so nothing more is sent.
    const auto presetStates = [&]
    {
        std::vector<std::vector<int>> found;
        for (const auto& d : datagrams (*unit))
            if (carriesThePreset (d))
                found.push_back (d);
        return found;
    };
    ASSERT_FALSE (unit->waitForLine (datagramOf ({ 0x27, 0x01 }), std::chrono::seconds (2)).empty())
        << "the settled link did not check the unit's image";
    EXPECT_EQ (presetStates().size(), 1u);

    // A second state would follow the unit's answer at once, ahead of the next presence report.
    unit->clearLines();
    ASSERT_FALSE (unit->waitForLine (datagramOf ({ 39, 0 }), std::chrono::seconds (3)).empty());
    EXPECT_TRUE (presetStates().empty()) << "the unit held the preset, and got it again";
    EXPECT_TRUE (px3test::waitUntil ([&] { return std::abs (instance->getParameters()[hostGainLoLeft]->getValue() - 0.65f) < 0.001f; }))
        << "the host did not hear of the preset's Low Gain";
}
