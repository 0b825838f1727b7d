#include "HostileXml.h"
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "PresetManager.h"

#include <gtest/gtest.h>

namespace
{
struct Presets : ::testing::Test
{
    void SetUp() override
    {
        px3test::runOnMessageThread ([this]
        {
            processor = std::make_unique<AudioPluginAudioProcessor>();
            presets = std::make_unique<PresetManager> (processor->parameters, folder.getFile());
        });
    }

    void TearDown() override
    {
        px3test::runOnMessageThread ([this] { presets.reset(); processor.reset(); });
    }

    float value (const juce::String& id) { return processor->parameters.getParameter (id)->getValue(); }

    void set (const juce::String& id, float normalised)
    {
        px3test::runOnMessageThread ([&] { processor->parameters.getParameter (id)->setValueNotifyingHost (normalised); });
    }

    juce::TemporaryFile folder;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<PresetManager> presets;
};
} // namespace

TEST (PresetFolder, OnLinuxIsTheUsersDataFolder)
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    ASSERT_TRUE (dataHome.contains ("px3-test-home-")) << "tests must never touch the user's own folders";
    EXPECT_EQ (PresetManager::defaultPresetFolder(), juce::File (dataHome).getChildFile ("Velmora_Audio/Pellaro_PX3_Control"));
}

TEST_F (Presets, ALeftPresetLoadedIntoTheRightChangesOnlyTheRightChannel)
{
    set ("gain_lo_left", 0.8f);
    set ("lo_left", 0.25f);
    set ("ins_button_left", 1.0f);
    set ("hi_cut_switch_left", 1.0f);

    ASSERT_TRUE (presets->savePreset (juce::File ("/somewhere/else/My Vocal.preset"), "left"));
    EXPECT_TRUE (folder.getFile().getChildFile ("My Vocal.preset").existsAsFile()) << "saved in the preset folder, whatever was chosen";
    EXPECT_FALSE (juce::File ("/somewhere/else/My Vocal.preset").exists());

    set ("gain_lo_left", 0.1f); // the left channel moves on after saving
    const auto leftBefore = processor->parameters.copyState().createXml()->toString();

    std::map<juce::String, float> before;
    for (auto* p : processor->getParameters())
        before[dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID()] = p->getValue();

    px3test::runOnMessageThread ([&] { presets->loadPreset ("My Vocal", "right"); });

    EXPECT_FLOAT_EQ (value ("gain_lo_right"), 0.8f);
    EXPECT_FLOAT_EQ (value ("lo_right"), 0.25f);
    EXPECT_FLOAT_EQ (value ("ins_button_right"), 1.0f);
    EXPECT_FLOAT_EQ (value ("hi_cut_switch_right"), 1.0f);

    for (const auto& [id, v] : before)
    {
        if (! id.endsWith ("_right"))
        {
            EXPECT_EQ (value (id), v) << id;
        }
    }

    EXPECT_EQ (presets->currentPreset.toString(), "My Vocal");
}

TEST_F (Presets, ThePresetFileHoldsOneChannelUnderBaseNames)
{
    set ("gain_input_right", 0.75f); // +10 dB
    ASSERT_TRUE (presets->savePreset (juce::File ("Drums.preset"), "right"));

    const auto text = folder.getFile().getChildFile ("Drums.preset").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VadedureViridizav");
    EXPECT_EQ (xml->getNumChildElements(), 36);
    EXPECT_EQ (xml->getChildElement (35)->getTagName(), "VERSION");
    EXPECT_EQ (xml->getChildElement (35)->getStringAttribute ("value"), "1");
    EXPECT_EQ (xml->getChildByAttribute ("id", "gain_input")->getDoubleAttribute ("value"), 10.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", "dynamics_button10")->getStringAttribute ("value"), "");
    EXPECT_EQ (xml->getChildByAttribute ("id", "gain_input_right"), nullptr);
}

TEST_F (Presets, TheListShowsOnlyPresetFilesDirectlyInTheFolder)
{
    const auto dir = folder.getFile();
    for (auto name : { "A.preset", "B.preset", "notes.txt", "C.preset.bak" })
        dir.getChildFile (name).replaceWithText ("<x/>");
    dir.getChildFile ("sub").createDirectory();
    dir.getChildFile ("sub/D.preset").replaceWithText ("<x/>");

    auto names = presets->getPresets();
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (presets->getAllPresets().size(), 2);
}

TEST_F (Presets, MissingFolderOrUnreadablePresetsChangeNothing)
{
    const auto dir = folder.getFile();
    dir.getChildFile ("folder.preset").createDirectory();
    dir.getChildFile ("garbage.preset").replaceWithText ("<VadedureViridizav><PARAM id=\"gain_lo\" value=");
    dir.getChildFile ("deep.preset").replaceWithText (juce::String::repeatedString ("<a>", 200000));
    const auto hung = px3test::documentThatHungJuceParser();
    dir.getChildFile ("hung.preset").replaceWithData (hung.getData(), hung.getSize());

    const auto before = processor->parameters.copyState().createXml()->toString();
    for (auto name : { "", "missing", "folder", "garbage", "deep", "hung" })
        px3test::runOnMessageThread ([&] { presets->loadPreset (name, "left"); });

    EXPECT_EQ (processor->parameters.copyState().createXml()->toString(), before);
    EXPECT_EQ (presets->currentPreset.toString(), "");
}

TEST_F (Presets, APresetThatCannotBeWrittenIsReportedAndNotMadeCurrent)
{
    const auto blocker = folder.getFile().getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("a file where the preset folder should be"));

    PresetManager unwritable (processor->parameters, blocker.getChildFile ("presets"));
    EXPECT_FALSE (unwritable.savePreset (juce::File ("Lost.preset"), "left"));
    EXPECT_EQ (unwritable.currentPreset.toString(), "");
    EXPECT_FALSE (presets->savePreset (juce::File(), "left")) << "an empty name saves nothing";
}
