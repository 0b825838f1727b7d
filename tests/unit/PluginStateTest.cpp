#include "FakeDeviceManager.h"
#include "HostileXml.h"
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "PluginState.h"

#include <gtest/gtest.h>

namespace
{
struct HostState : ::testing::Test
{
    void SetUp() override
    {
        px3test::runOnMessageThread ([this]
        {
            processor = std::make_unique<AudioPluginAudioProcessor>();

            // This plug-in state, with a device manager the test controls, takes the place of the
            // processor's own: the "DEVICE" child the processor added goes.
            auto copy = processor->parameters.copyState();
            copy.removeChild (copy.getChildWithName (PluginState::deviceType), nullptr);
            processor->parameters.replaceState (copy);

            pluginState = std::make_unique<PluginState> (processor->parameters, devices);
        });
    }

    void TearDown() override
    {
        px3test::runOnMessageThread ([this] { pluginState.reset(); processor.reset(); });
    }

    std::unique_ptr<juce::XmlElement> saved()
    {
        juce::MemoryBlock block;
        pluginState->getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    juce::String parametersAsText() { return processor->parameters.copyState().createXml()->toString(); }

    FakeDeviceManager devices;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<PluginState> pluginState;
};

juce::MemoryBlock frame (const void* text, size_t size, juce::uint32 statedLength)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) statedLength);
    out.write (text, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock frame (const juce::String& text, juce::uint32 statedLength)
{
    return frame (text.toRawUTF8(), text.getNumBytesAsUTF8(), statedLength);
}

juce::MemoryBlock frame (const juce::String& text)
{
    return frame (text, (juce::uint32) text.getNumBytesAsUTF8());
}
} // namespace

TEST_F (HostState, HoldsEveryParameterThenTheDevice)
{
    const auto xml = saved();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VadedureViridizav");
    ASSERT_EQ (xml->getNumChildElements(), 36);
    EXPECT_EQ (xml->getChildElement (35)->getTagName(), "DEVICE");
    EXPECT_EQ (xml->getChildElement (35)->getStringAttribute ("device_name"), "None");
    EXPECT_EQ (xml->getChildElement (35)->getStringAttribute ("auto_connect"), "off");
    EXPECT_EQ (xml->getChildByAttribute ("id", "mode")->getDoubleAttribute ("value", -1.0), 0.0);
}

TEST_F (HostState, AnOpenUnitIsSavedForReconnection)
{
    devices.current = "PX3A0001";
    for (auto [hid, network] : { std::pair (true, false), std::pair (false, true) })
    {
        devices.hid = hid;
        devices.network = network;
        const auto xml = saved();
        const auto* device = xml->getChildByName ("DEVICE");
        EXPECT_EQ (device->getStringAttribute ("device_name"), "PX3A0001");
        EXPECT_EQ (device->getStringAttribute ("auto_connect"), "on");
    }

    EXPECT_EQ (processor->parameters.state.getChildWithName ("DEVICE").getProperty ("auto_connect").toString(), "off")
        << "saving never changes the live state";
}

TEST_F (HostState, StoredDeviceNamesFollowTheTokenRules)
{
    const struct { const char* stored; const char* name; } cases[] {
        { "PX3A0001", "PX3A0001" }, { "Pellaro px3a0001", "PX3A0001" }, { "one two three", "" },
        { "", "" }, { "\"Studio rack\" px3b", "PX3B" }, { "None", "None" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginState::deviceNameFromStoredText (c.stored), c.name) << c.stored;
}

TEST_F (HostState, ABlockOfAnotherProductKeepsTheParametersButStillNamesTheDevice)
{
    px3test::runOnMessageThread ([&] { processor->parameters.getParameter ("gain_hi_left")->setValueNotifyingHost (0.9f); });
    devices.current = "PX3A0001";
    devices.hid = true;

    juce::MemoryBlock ours;
    pluginState->getStateInformation (ours);

    const auto foreign = frame ("<OtherPlugin><PARAM id=\"gain_hi_left\" value=\"-10\"/></OtherPlugin>");
    const auto restored = pluginState->restoreParameters (foreign.getData(), (int) foreign.getSize());
    EXPECT_FLOAT_EQ (processor->parameters.getParameter ("gain_hi_left")->getValue(), 0.9f);
    EXPECT_EQ (restored.name, "None");
    EXPECT_FALSE (restored.autoConnect);

    const auto back = pluginState->restoreParameters (ours.getData(), (int) ours.getSize());
    EXPECT_EQ (back.name, "PX3A0001");
    EXPECT_TRUE (back.autoConnect);
    EXPECT_TRUE (pluginState->autoConnect);
}

TEST_F (HostState, TruncatedLyingOrHostileBlocksChangeNothing)
{
    px3test::runOnMessageThread ([&] { processor->parameters.getParameter ("lo_right")->setValueNotifyingHost (0.3f); });
    juce::MemoryBlock good;
    pluginState->getStateInformation (good);
    const auto before = parametersAsText();

    std::vector<juce::MemoryBlock> bad;
    for (auto size : { 0, 4, 8, 9, 20, (int) good.getSize() / 2 })
        bad.emplace_back (good.getData(), (size_t) size);

    juce::MemoryBlock otherMagic (good);
    otherMagic[0] = 0;
    bad.push_back (otherMagic);
    bad.push_back (frame ("<VadedureViridizav/>", 0));
    bad.push_back (frame (juce::String::repeatedString ("<VadedureViridizav>", 300000)));
    bad.push_back (frame ("<VadedureViridizav><PARAM id=\"lo_right\" value=\"1", 0x7fffffff));
    const auto hung = px3test::documentThatHungJuceParser();
    bad.push_back (frame (hung.getData(), hung.getSize(), (juce::uint32) hung.getSize()));

    for (const auto& block : bad)
    {
        juce::ignoreUnused (pluginState->restoreParameters (block.getData(), (int) block.getSize()));
        EXPECT_EQ (parametersAsText(), before);
    }
}

TEST_F (HostState, ABlockOfOursWithoutTheDeviceStillLetsLaterSavesNameTheUnit)
{
    const auto bare = frame ("<VadedureViridizav><PARAM id=\"gain_hi_left\" value=\"5\"/></VadedureViridizav>");
    const auto restored = pluginState->restoreParameters (bare.getData(), (int) bare.getSize());
    EXPECT_EQ (restored.name, "None");
    EXPECT_FALSE (restored.autoConnect);

    auto* p = processor->parameters.getParameter ("gain_hi_left");
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), 5.0f);

    devices.current = "PX3A0002";
    devices.network = true;
    const auto xml = saved();
    ASSERT_NE (xml, nullptr);
    const auto* device = xml->getChildByName ("DEVICE");
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getStringAttribute ("device_name"), "PX3A0002");
    EXPECT_EQ (device->getStringAttribute ("auto_connect"), "on");
}
