/*
 * Tests how PluginState turns the processor's parameter tree and the device manager's open unit
 * into a host state block, and how it restores parameters, device name, auto-connect flag and A/B
 * compare slots from such a block. Each fixture builds a processor on the message thread and
 * strips the processor's own DEVICE child. It then gives a fresh PluginState that parameter state
 * and a FakeDeviceManager, so each test decides which unit is open and over which link. Saved
 * blocks are read back through getXmlFromBinary. Blocks built by frame(), blockOf() and the
 * fixture project feed the foreign, damaged and older-format cases.
 */
#include "FakeDeviceManager.h"
#include "FakeRemoteControl.h"
#include "HostileXml.h"
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "state/PluginState.h"

#include <gtest/gtest.h>

namespace
{
struct HostState : ::testing::Test
{
    void SetUp() override
    {
        // Both objects are created here and destroyed in TearDown inside runOnMessageThread, so
        // creation and teardown run on the same thread.
        px3test::runOnMessageThread ([this]
        {
            processor = std::make_unique<AudioPluginAudioProcessor>();

            // This plug-in state, with a device manager the test controls, takes the place of the
            // processor's own: the "DEVICE" child the processor added goes.
            auto copy = processor->getParameterState().copyState();
            // The nullptr undo manager means the removal is not recorded as an undoable step.
            copy.removeChild (copy.getChildWithName (PluginState::deviceType), nullptr);
            // Swapping in the copy leaves the live tree without a DEVICE child before PluginState
            // is built over it.
            processor->getParameterState().replaceState (copy);

            // The tests then change fields of `devices` and read what this PluginState writes or
            // restores.
            pluginState = std::make_unique<PluginState> (processor->getParameterState(), devices);
        });
    }

    void TearDown() override
    {
        // PluginState was built over the processor's parameter state, so it is released before the
        // processor.
        px3test::runOnMessageThread ([this] { pluginState.reset(); processor.reset(); });
    }

    // Round trip through the host API: the block PluginState writes is parsed as the host would
    // parse it, giving nullptr if the framing or XML cannot be read.
    std::unique_ptr<juce::XmlElement> saved()
    {
        juce::MemoryBlock block;
        pluginState->getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    // The whole parameter tree as text, so before/after comparisons catch a change to any value or
    // child.
    juce::String parametersAsText() { return processor->getParameterState().copyState().createXml()->toString(); }

    // Declared before the two pointers, so it is destroyed after both PluginState and the
    // processor.
    FakeDeviceManager devices;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<PluginState> pluginState;
};

// Builds a block in the layout getXmlFromBinary reads: the magic value it checks, a stated length,
// the text and a zero byte. statedLength may differ from size, so a test can make a block that
// misstates its own length.
juce::MemoryBlock frame (const void* text, size_t size, juce::uint32 statedLength)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) statedLength);
    out.write (text, size);
    // A zero terminator follows the text, as copyXmlToBinary writes it, and it is not counted in
    // the stated length.
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock frame (const juce::String& text, juce::uint32 statedLength)
{
    return frame (text.toRawUTF8(), text.getNumBytesAsUTF8(), statedLength);
}

// The honest form: the stated length equals the UTF-8 byte count of the text.
juce::MemoryBlock frame (const juce::String& text)
{
    return frame (text, (juce::uint32) text.getNumBytesAsUTF8());
}
} // namespace

// 35 parameter children come first, then DEVICE at index 35 and COMPARE at index 36, 37 in all.
// With no unit open, the device reads "None" and "off", and mode is saved at its default of 0.
TEST_F (HostState, HoldsEveryParameterThenTheDeviceThenTheCompareSlots)
{
    const auto xml = saved();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VadedureViridizav");
    ASSERT_EQ (xml->getNumChildElements(), 37);
    EXPECT_EQ (xml->getChildElement (35)->getTagName(), "DEVICE");
    EXPECT_EQ (xml->getChildElement (36)->getTagName(), "COMPARE");
    EXPECT_EQ (xml->getChildElement (35)->getStringAttribute ("device_name"), "None");
    EXPECT_EQ (xml->getChildElement (35)->getStringAttribute ("auto_connect"), "off");
    // The -1 default makes a missing value attribute fail instead of reading as 0.
    EXPECT_EQ (xml->getChildByAttribute ("id", "mode")->getDoubleAttribute ("value", -1.0), 0.0);
}

TEST_F (HostState, AnOpenUnitIsSavedForReconnection)
{
    devices.current = "PX3A0001";
    // One pass has the unit open over HID only and one over the network only; either link is
    // enough for auto_connect "on".
    for (auto [hid, network] : { std::pair (true, false), std::pair (false, true) })
    {
        devices.hid = hid;
        devices.network = network;
        const auto xml = saved();
        const auto* device = xml->getChildByName ("DEVICE");
        EXPECT_EQ (device->getStringAttribute ("device_name"), "PX3A0001");
        EXPECT_EQ (device->getStringAttribute ("auto_connect"), "on");
    }

    // A DEVICE child exists in the live tree even though the fixture removed the processor's own.
    // Building the saved block leaves its flag "off".
    EXPECT_EQ (processor->getParameterState().state.getChildWithName ("DEVICE").getProperty ("auto_connect").toString(), "off")
        << "saving never changes the live state";
}

TEST_F (HostState, StoredDeviceNamesFollowTheTokenRules)
{
    // Two tokens keep the second, upper-cased; three tokens give an empty name; a quoted phrase
    // counts as one token; "None" passes through without upper-casing.
    const struct { const char* stored; const char* name; } cases[] {
        { "PX3A0001", "PX3A0001" }, { "Pellaro px3a0001", "PX3A0001" }, { "one two three", "" },
        { "", "" }, { "\"Studio rack\" px3b", "PX3B" }, { "None", "None" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginState::deviceNameFromStoredText (c.stored), c.name) << c.stored;
}

TEST_F (HostState, ABlockOfAnotherProductKeepsTheParametersButStillNamesTheDevice)
{
    // 0.9 is a normalised value, set on the message thread so the later check sees a known
    // non-default.
    px3test::runOnMessageThread ([&] { processor->getParameterState().getParameter ("gain_hi_left")->setValueNotifyingHost (0.9f); });
    devices.current = "PX3A0001";
    devices.hid = true;

    juce::MemoryBlock ours;
    // Taken before the foreign restore, so it carries the open unit set just above.
    pluginState->getStateInformation (ours);

    // The root tag differs from the plug-in's, so the block is not treated as the plug-in's own.
    const auto foreign = frame ("<OtherPlugin><PARAM id=\"gain_hi_left\" value=\"-10\"/></OtherPlugin>");
    const auto restored = pluginState->restoreParameters (foreign.getData(), (int) foreign.getSize());
    EXPECT_FLOAT_EQ (processor->getParameterState().getParameter ("gain_hi_left")->getValue(), 0.9f);
    EXPECT_EQ (restored.name, "None");
    EXPECT_FALSE (restored.autoConnect);

    // Restoring the plug-in's own block brings back the unit name and flag saved with it.
    const auto back = pluginState->restoreParameters (ours.getData(), (int) ours.getSize());
    EXPECT_EQ (back.name, "PX3A0001");
    EXPECT_TRUE (back.autoConnect);
}

TEST_F (HostState, TruncatedLyingOrHostileBlocksChangeNothing)
{
    px3test::runOnMessageThread ([&] { processor->getParameterState().getParameter ("lo_right")->setValueNotifyingHost (0.3f); });
    juce::MemoryBlock good;
    pluginState->getStateInformation (good);
    const auto before = parametersAsText();

    std::vector<juce::MemoryBlock> bad;
    // Truncations: empty, magic only, magic plus length, one byte of text, a short prefix, and
    // half the block.
    for (auto size : { 0, 4, 8, 9, 20, (int) good.getSize() / 2 })
        bad.emplace_back (good.getData(), (size_t) size);

    juce::MemoryBlock otherMagic (good);
    // Zeroing the first byte breaks the magic value while the rest stays valid.
    otherMagic[0] = 0;
    bad.push_back (otherMagic);
    // A stated length of 0 with real text following it.
    bad.push_back (frame ("<VadedureViridizav/>", 0));
    // 300000 nested opening tags and no closing ones.
    bad.push_back (frame (juce::String::repeatedString ("<VadedureViridizav>", 300000)));
    // The stated length is far beyond the bytes present and the attribute is never closed.
    bad.push_back (frame ("<VadedureViridizav><PARAM id=\"lo_right\" value=\"1", 0x7fffffff));
    const auto hung = px3test::documentThatHungJuceParser();
    // The HostileXml document, framed with its true length so only its content is under test.
    bad.push_back (frame (hung.getData(), hung.getSize(), (juce::uint32) hung.getSize()));

    for (const auto& block : bad)
    {
        juce::ignoreUnused (pluginState->restoreParameters (block.getData(), (int) block.getSize()));
        // Each check compares against the text taken before any bad block, so a change from any
        // block shows up.
        EXPECT_EQ (parametersAsText(), before);
    }
}

TEST_F (HostState, ABlockOfOursWithoutTheDeviceStillLetsLaterSavesNameTheUnit)
{
    // A block of the plug-in's own root tag but with no DEVICE child. PARAM values are in plain
    // units, here 5.
    const auto bare = frame ("<VadedureViridizav><PARAM id=\"gain_hi_left\" value=\"5\"/></VadedureViridizav>");
    const auto restored = pluginState->restoreParameters (bare.getData(), (int) bare.getSize());
    EXPECT_EQ (restored.name, "None");
    EXPECT_FALSE (restored.autoConnect);

    auto* p = processor->getParameterState().getParameter ("gain_hi_left");
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), 5.0f);

    // The saved DEVICE child must come from the device manager even though the restored block had
    // none.
    devices.current = "PX3A0002";
    devices.network = true;
    const auto xml = saved();
    ASSERT_NE (xml, nullptr);
    const auto* device = xml->getChildByName ("DEVICE");
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getStringAttribute ("device_name"), "PX3A0002");
    EXPECT_EQ (device->getStringAttribute ("auto_connect"), "on");
}

namespace
{
// A project as the version before the A/B comparison saved it, every control away from its default.
std::unique_ptr<juce::XmlElement> projectBeforeCompare()
{
    // PX3_TEST_FIXTURES is a path defined at build time; parseXML returns nullptr if the file is
    // missing or unreadable, which the tests assert against.
    return juce::parseXML (juce::File (PX3_TEST_FIXTURES).getChildFile ("project-before-compare.xml"));
}

juce::String text (const juce::XmlElement& e)
{
    // Single-line text without the XML header, so element comparisons ignore layout.
    return e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::MemoryBlock blockOf (const juce::XmlElement& e)
{
    juce::MemoryBlock block;
    // The same framing frame() builds by hand, with the true length.
    juce::AudioProcessor::copyXmlToBinary (e, block);
    return block;
}
} // namespace

TEST_F (HostState, AProjectSavedBeforeTheCompareSlotsLoadsAsBeforeAndSavesTheSameAheadOfThem)
{
    const auto old = projectBeforeCompare();
    ASSERT_NE (old, nullptr);
    // 35 PARAM children plus DEVICE, and no COMPARE child.
    ASSERT_EQ (old->getNumChildElements(), 36);

    const auto block = blockOf (*old);
    const auto restored = pluginState->restoreParameters (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.name, "PX3A0042");
    EXPECT_TRUE (restored.autoConnect);

    for (const auto* param : old->getChildWithTagNameIterator ("PARAM"))
    {
        auto* p = processor->getParameterState().getParameter (param->getStringAttribute ("id"));
        ASSERT_NE (p, nullptr);
        // Compared in plain units, the same form the PARAM value attribute holds.
        EXPECT_EQ (p->convertFrom0to1 (p->getValue()), (float) param->getDoubleAttribute ("value")) << text (*param);
        // Because every control is moved away from its default, a control that the restore skipped
        // would show up.
        EXPECT_NE (p->getValue(), p->getDefaultValue()) << "the fixture moves every control: " << text (*param);
    }

    // Saved again: the same root and children, then the slots, with A live and B a copy of it.
    devices.current = "PX3A0042";
    devices.hid = true;
    const auto xml = saved();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), old->getTagName());
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), 37);
    // The first 36 children must match the older project byte for byte as text.
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ (text (*xml->getChildElement (i)), text (*old->getChildElement (i)));

    const auto* slots = xml->getChildElement (36);
    EXPECT_EQ (slots->getTagName(), "COMPARE");
    EXPECT_FALSE (slots->hasAttribute ("id")) << "the value tree state looks parameters up by id among the root's children";
    EXPECT_EQ (slots->getStringAttribute ("active"), "A");
    // One slot entry per PARAM child.
    ASSERT_EQ (slots->getNumChildElements(), 35);
    // With A live and B a copy of A, the stored slot values equal the older project's values.
    for (const auto* param : old->getChildWithTagNameIterator ("PARAM"))
        EXPECT_EQ (slots->getChildByAttribute ("id", param->getStringAttribute ("id"))->getStringAttribute ("value"),
                   param->getStringAttribute ("value"));
}

TEST_F (HostState, TheCompareSlotsAndWhichOneIsLiveComeBackWithTheProject)
{
    auto& slots = pluginState->getCompareSlots();
    auto& gain = *processor->getParameterState().getParameter ("gain_mid_left");
    auto& mode = *processor->getParameterState().getParameter ("mode");
    FakeRemoteControl unit;

    // B: +4 dB in Mid Side, copied from A and live when saved; A: -6 dB in Stereo.
    px3test::runOnMessageThread ([&] {
        // 4 dB is converted to the normalised form the parameter takes. Mode 1.0 and 0.5 are
        // normalised values.
        gain.setValueNotifyingHost (gain.convertTo0to1 (4.0f));
        mode.setValueNotifyingHost (1.0f);
        slots.copyToOther();
        gain.setValueNotifyingHost (gain.convertTo0to1 (-6.0f));
        mode.setValueNotifyingHost (0.5f);
        slots.switchSlots (unit);
    });
    // Switching slots sends one whole state to the unit, not one message per parameter.
    EXPECT_EQ (unit.takeRecords(), std::vector<std::string> { "sendState" }) << "one whole state for the switch";

    juce::MemoryBlock project;
    pluginState->getStateInformation (project);

    const auto old = blockOf (*projectBeforeCompare());
    // A project with no COMPARE child leaves A live.
    juce::ignoreUnused (pluginState->restoreParameters (old.getData(), (int) old.getSize()));
    EXPECT_FALSE (slots.isBActive());

    // Restoring the saved project brings B back as live, together with B's values.
    juce::ignoreUnused (pluginState->restoreParameters (project.getData(), (int) project.getSize()));
    EXPECT_TRUE (slots.isBActive());
    EXPECT_EQ (gain.convertFrom0to1 (gain.getValue()), 4.0f);
    EXPECT_EQ (mode.getValue(), 1.0f);
    // 35 parameters plus DEVICE; COMPARE is not added to the parameter tree.
    EXPECT_EQ (processor->getParameterState().copyState().getNumChildren(), 36) << "the slots stay out of the parameter state";

    // Switching back shows that A's values were restored with the project too.
    px3test::runOnMessageThread ([&] { slots.switchSlots (unit); });
    EXPECT_FALSE (slots.isBActive());
    EXPECT_EQ (gain.convertFrom0to1 (gain.getValue()), -6.0f);
    EXPECT_EQ (mode.getValue(), 0.5f);
}

TEST_F (HostState, DamagedCompareSlotsLeaveTheProjectsParametersAndMakeBACopyOfA)
{
    // A valid project: B live with the fixture's values, A unlike it; each case damages its slots.
    auto& slots = pluginState->getCompareSlots();
    FakeRemoteControl unit;
    const auto fixture = projectBeforeCompare();
    const auto base = blockOf (*fixture);
    // After this restore A is live and holds the fixture's values. Changing A and switching then
    // leaves B live with the fixture's values and A different from it.
    juce::ignoreUnused (pluginState->restoreParameters (base.getData(), (int) base.getSize()));
    px3test::runOnMessageThread ([&] {
        processor->getParameterState().getParameter ("gain_lo_left")->setValueNotifyingHost (0.5f);
        slots.switchSlots (unit);
    });
    const auto good = saved();
    ASSERT_EQ (good->getChildElement (36)->getStringAttribute ("active"), "B");

    // Builds a damage step that rewrites one slot entry's value attribute.
    const auto setValue = [] (const char* id, const char* value) {
        return [=] (juce::XmlElement& c) { c.getChildByAttribute ("id", id)->setAttribute ("value", value); };
    };

    const struct
    {
        const char* what;
        std::function<void (juce::XmlElement&)> damage;
        // True when the slots must come back exactly as saved; false when they must be dropped,
        // leaving A live and B a copy of it.
        bool usable;
    } cases[] {
        { "intact", [] (juce::XmlElement&) {}, true },
        { "an id of its own", [] (juce::XmlElement& c) { c.setAttribute ("id", "gain_lo_left"); c.setAttribute ("value", "-20"); }, true },
        { "no active slot", [] (juce::XmlElement& c) { c.removeAttribute ("active"); }, false },
        { "active slot C", [] (juce::XmlElement& c) { c.setAttribute ("active", "C"); }, false },
        { "active slot b", [] (juce::XmlElement& c) { c.setAttribute ("active", "b"); }, false },
        { "NaN", setValue ("gain_lo_left", "nan"), false },
        { "infinity", setValue ("gain_lo_left", "inf"), false },
        { "overflow", setValue ("gain_lo_left", "1e999"), false },
        { "above range", setValue ("gain_lo_left", "20.5"), false },
        { "below range", setValue ("in_button_right", "-0.5"), false },
        { "mode 3", setValue ("mode", "3"), false },
        { "empty value", setValue ("gain_hi_right", ""), false },
        { "trailing text", setValue ("gain_hi_right", "5dB"), false },
        { "a lone point", setValue ("gain_hi_right", "."), false },
        { "no value", [] (juce::XmlElement& c) { c.getChildByAttribute ("id", "lo_right")->removeAttribute ("value"); }, false },
        { "a control missing", [] (juce::XmlElement& c) { c.removeChildElement (c.getChildByAttribute ("id", "hi_cut_left"), true); }, false },
        { "a control twice", [] (juce::XmlElement& c) { c.addChildElement (new juce::XmlElement (*c.getChildElement (3))); }, false },
        { "an unknown control", [] (juce::XmlElement& c) { auto* e = c.createNewChildElement ("PARAM"); e->setAttribute ("id", "x"); e->setAttribute ("value", "0"); }, false },
        { "values nested deeper", [] (juce::XmlElement& c) { auto* inner = new juce::XmlElement (c); c.deleteAllChildElements(); c.addChildElement (inner); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case damages a fresh copy of the good project, so damage does not accumulate.
        auto project = std::make_unique<juce::XmlElement> (*good);
        c.damage (*project->getChildElement (36));
        const auto block = blockOf (*project);
        juce::ignoreUnused (pluginState->restoreParameters (block.getData(), (int) block.getSize()));

        // The live parameters always take the fixture's values from the PARAM children, whether or
        // not the slots are usable. This includes the case where the COMPARE element carries its
        // own id and value.
        for (const auto* param : fixture->getChildWithTagNameIterator ("PARAM"))
        {
            auto* p = processor->getParameterState().getParameter (param->getStringAttribute ("id"));
            EXPECT_EQ (p->convertFrom0to1 (p->getValue()), (float) param->getDoubleAttribute ("value")) << text (*param);
        }

        // Unusable slots fall back to A live.
        EXPECT_EQ (slots.isBActive(), c.usable);
        const auto xml = saved();
        const auto* restoredSlots = xml->getChildElement (36);
        // Usable slots are written back unchanged. Otherwise the stored slot holds B, a copy of A,
        // so its values equal the fixture's.
        if (c.usable)
            EXPECT_EQ (text (*restoredSlots), text (*good->getChildElement (36)));
        else
            for (const auto* param : fixture->getChildWithTagNameIterator ("PARAM"))
                EXPECT_EQ (restoredSlots->getChildByAttribute ("id", param->getStringAttribute ("id"))->getStringAttribute ("value"),
                           param->getStringAttribute ("value"));
    }
}
