/*
 * Checks the processor's 35 parameters as a host sees them: their order and names, ranges and
 * defaults, texts, and the values that switches and the mode keep. They also cover
 * ParameterGenerator's static parameterMap, which maps IDs to hardware indices, linked partners
 * and converters. Most tests build their own AudioPluginAudioProcessor, but the map is shared by
 * all instances. One test therefore checks that the map and its converter objects stay the same
 * while instances are created and destroyed on several threads. The last tests compare what
 * switches and the mode hold after writes with what a saved and restored project holds.
 */
#include "MessageThread.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The 17 per-channel base names in host order; each channel's ID is the base plus "_left" or
// "_right".
const char* const channelOrder[] {
    "in_button", "gain_input", "lo", "mid", "hi", "gain_lo", "gain_mid", "gain_hi", "lo_switch", "mid_switch",
    "hi_switch", "hi_cut", "lo_cut", "hi_cut_switch", "lo_cut_switch", "ins_button", "gain_output",
};

// The cast result is dereferenced unchecked, so every parameter passed here must be a
// RangedAudioParameter.
juce::String idOf (juce::AudioProcessorParameter* p)
{
    return dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
}
} // namespace

// Host order is the 17 left parameters at 0 to 16, the 17 right ones at 17 to 33, then the mode at
// 34. Display names carry "1 " or "2 " for the channel.
TEST (ParameterSet, HostSeesLeftChannelThenRightChannelThenMode)
{
    AudioPluginAudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 35);

    int i = 0;
    for (const char* channel : { "left", "right" })
        for (auto* base : channelOrder)
            EXPECT_EQ (idOf (params[i++]), juce::String (base) + "_" + channel) << i;

    EXPECT_EQ (idOf (params[17]), "in_button_right");
    EXPECT_EQ (idOf (params[34]), "mode");
    EXPECT_EQ (params[34]->getName (100), "Mode");
    EXPECT_EQ (params[3]->getName (100), "1 Mid Freq");
    EXPECT_EQ (params[20]->getName (100), "2 Mid Freq");
}

// Every parameter other than the mode must report itself as automatable.
TEST (ParameterSet, OnlyTheModeIsNotAutomatable)
{
    AudioPluginAudioProcessor processor;
    for (auto* p : processor.getParameters())
        EXPECT_EQ (p->isAutomatable(), idOf (p) != "mode") << idOf (p);
}

// An interval of 0 means a continuous range. Defaults are compared in real units by converting the
// normalised default back through the range.
TEST (ParameterSet, RangesDefaultsAndUnits)
{
    AudioPluginAudioProcessor processor;
    auto& state = processor.getParameterState();

    const struct { const char* id; float start, end, interval, defaultValue; const char* label; } cases[] {
        { "gain_lo_left", -10.0f, 10.0f, 0.5f, 0.0f, "" },
        { "gain_input_right", -20.0f, 20.0f, 1.0f, 0.0f, "" },
        { "hi_cut_right", 8000.0f, 40000.0f, 0.0f, 40000.0f, "kHz" },
        { "lo_cut_right", 18.0f, 180.0f, 0.0f, 18.0f, "Hz" },
        { "lo_left", 20.0f, 420.0f, 0.0f, 100.0f, "Hz" },
        { "mid_right", 200.0f, 6200.0f, 0.0f, 1500.0f, "Hz" },
        { "hi_left", 5000.0f, 25000.0f, 0.0f, 12000.0f, "kHz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* p = state.getParameter (c.id);
        ASSERT_NE (p, nullptr);
        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, c.start);
        EXPECT_EQ (range.end, c.end);
        EXPECT_EQ (range.interval, c.interval);
        EXPECT_EQ (p->convertFrom0to1 (p->getDefaultValue()), c.defaultValue);
        EXPECT_EQ (p->getLabel(), c.label);
    }

    const struct { const char* id; bool on; } toggles[] {
        { "in_button_left", true }, { "lo_switch_right", true }, { "mid_switch_left", true }, { "hi_switch_left", true },
        { "hi_cut_switch_left", false }, { "lo_cut_switch_right", false }, { "ins_button_left", false },
    };

    // A switch that is on by default has the normalised default 1.0; one that is off has 0.0.
    for (const auto& t : toggles)
        EXPECT_EQ (state.getParameter (t.id)->getDefaultValue(), t.on ? 1.0f : 0.0f) << t.id;

    EXPECT_EQ (state.getParameter ("mode")->getDefaultValue(), 0.0f);
    EXPECT_EQ (state.getParameter ("mode")->getNumSteps(), 3);
}

TEST (ParameterSet, TextsOfDefaultValues)
{
    AudioPluginAudioProcessor processor;
    auto& state = processor.getParameterState();

    // The number of decimals shown differs by parameter: gain_input (step 1) shows "0", while
    // gain_lo (step 0.5) shows "0.0".
    const struct { const char* id; const char* text; } cases[] {
        { "lo_left", "100" }, { "mid_left", "1500" }, { "hi_left", "12.0" }, { "hi_cut_left", "40.0" },
        { "lo_cut_left", "18" }, { "gain_input_left", "0" }, { "gain_lo_left", "0.0" },
        { "in_button_left", "On" }, { "ins_button_left", "Off" }, { "mode", "Dual Mono" },
    };

    for (const auto& c : cases)
    {
        auto* p = state.getParameter (c.id);
        EXPECT_EQ (p->getText (p->getValue(), 100), c.text) << c.id;
    }

    auto* hiCut = state.getParameter ("hi_cut_right");
    EXPECT_EQ (hiCut->getText (33.0f / 40.0f, 100), "26.5");
}

// Hardware order differs from host order: hardware index 0 is lo_left, while host index 0 is
// in_button_left. Both directions of the mapping are checked at five points.
TEST (ParameterSet, MapsBetweenIdsAndHardwareIndices)
{
    ParameterGenerator generator;
    const auto& map = ParameterGenerator::parameterMap;
    ASSERT_EQ (map.size(), 35u);

    const std::pair<int, const char*> indices[] {
        { 0, "lo_left" }, { 16, "hi_cut_switch_left" }, { 17, "lo_right" }, { 33, "hi_cut_switch_right" }, { 34, "mode" },
    };

    for (auto [index, id] : indices)
    {
        EXPECT_EQ (generator.parameterIdsByIndex.at (index), id);
        EXPECT_EQ (map.at (id).hardwareIndex, index);
    }

    EXPECT_EQ (generator.parameterIdsByIndex.size(), 35u);
    // Linked IDs pair each left parameter with its right partner in both directions.
    EXPECT_EQ (map.at ("gain_mid_right").linkedParameterId, "gain_mid_left");
    EXPECT_EQ (map.at ("gain_mid_left").linkedParameterId, "gain_mid_right");
    EXPECT_EQ (map.at ("gain_input_left").name, "1 Input Gain");
    EXPECT_EQ (map.at ("gain_input_right").name, "2 Input Gain");

    // Every descriptor must carry a converter, since callers use it without a check.
    for (const auto& [id, descriptor] : map)
        EXPECT_NE (descriptor.converter, nullptr) << id;
}

// A reader thread calls every converter nonstop while four threads each create and destroy three
// instances. Afterwards the map must hold the same 35 entries with the same converter objects, so
// creating an instance never replaces a shared converter.
TEST (ParameterSet, InstancesOnManyThreadsShareOneMapWhoseConvertersNeverChange)
{
    auto first = std::make_unique<AudioPluginAudioProcessor>();
    std::map<std::string, ParameterConverter*> convertersBefore;
    for (const auto& [id, descriptor] : ParameterGenerator::parameterMap)
        convertersBefore[id] = descriptor.converter.get();

    // Atomic because the reader thread polls this flag while the main thread clears it.
    std::atomic<bool> reading { true };
    std::thread reader ([&]
    {
        // What another instance's worker thread does all the time.
        while (reading)
            for (const auto& [id, descriptor] : ParameterGenerator::parameterMap)
                juce::ignoreUnused (descriptor.converter->scaleToHardware (1.0f));
    });

    std::vector<std::thread> creators;
    for (int t = 0; t < 4; ++t)
        creators.emplace_back ([]
        {
            for (int i = 0; i < 3; ++i)
            {
                auto another = std::make_unique<AudioPluginAudioProcessor>();
                // The parameter state's timer fires on the message thread, and a JUCE timer must
                // not be deleted while it fires: hosts delete instances on that thread.
                px3test::runOnMessageThread ([&] { another.reset(); });
            }
        });

    for (auto& c : creators)
        c.join();

    reading = false;
    reader.join();

    EXPECT_EQ (ParameterGenerator::parameterMap.size(), 35u);
    for (const auto& [id, descriptor] : ParameterGenerator::parameterMap)
        EXPECT_EQ (descriptor.converter.get(), convertersBefore[id]) << id;

    // The instance created first is also destroyed on the message thread, for the timer reason
    // given above.
    px3test::runOnMessageThread ([&] { first.reset(); });
}

// For every parameter, out-of-range, infinite and NaN normalised values and malformed texts must
// not crash. Non-NaN real values stay within the range, and parsed texts give normalised values in
// [0, 1] unless NaN. Every converter is also fed each value, plus a hardware value of one million.
TEST (ParameterSet, HostileValuesAndTextsNeverCrashAndStayInRange)
{
    AudioPluginAudioProcessor processor;
    const float values[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), -1.0f, 2.0f, 1.0e30f };
    const char* texts[] { "", "garbage", "-", "1e999", "nan", "inf", "  12.5kHz", "\xc2\xb5s \xe2\x88\x9e",
                          "4E4444444444", "1e-4444444444", "7e+12345678901" };

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto& range = ranged->getNormalisableRange();

        for (auto v : values)
        {
            juce::ignoreUnused (p->getText (v, 100));
            const auto real = ranged->convertFrom0to1 (v);
            if (! std::isnan (real))
            {
                EXPECT_GE (real, range.start) << ranged->getParameterID();
                EXPECT_LE (real, range.end) << ranged->getParameterID();
            }

            for (const auto& [id, descriptor] : ParameterGenerator::parameterMap)
                juce::ignoreUnused (descriptor.converter->scaleToHardware (v), descriptor.converter->scaleFromHardware ((int) 1.0e6f));
        }

        for (auto* t : texts)
        {
            const auto normalised = p->getValueForText (juce::String::fromUTF8 (t));
            if (! std::isnan (normalised))
            {
                EXPECT_GE (normalised, 0.0f) << ranged->getParameterID() << " '" << t << "'";
                EXPECT_LE (normalised, 1.0f) << ranged->getParameterID() << " '" << t << "'";
            }
        }
    }
}

// Each switch must match juce::AudioParameterBool in steps, value strings, texts and parsing.
// After a write, it holds 1.0 for values at or above 0.5, and 0.0 below 0.5 or for NaN.
TEST (ParameterSet, SwitchesReadAndShowLikeJuceSwitchesButHoldOnlyOffOrOn)
{
    AudioPluginAudioProcessor processor;
    juce::AudioParameterBool juceSwitch ({ "reference", 0 }, "Reference", false);
    // Calls go through the base class, where these members are public.
    const auto& reference = static_cast<const juce::AudioProcessorParameter&> (juceSwitch);

    const char* texts[] { "on", "Yes", "TRUE", "off", "No", "false", "1", "0", "7", "-2", "garbage", "" };
    const struct { float sent, held; } values[] {
        { 0.62f, 1.0f }, { 0.38f, 0.0f }, { 0.5f, 1.0f }, { 0.4999f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f },
        { -1.0f, 0.0f }, { 2.0f, 1.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    int switches = 0;
    for (auto* p : processor.getParameters())
    {
        if (! p->isBoolean())
            continue;

        SCOPED_TRACE (idOf (p));
        ++switches;
        EXPECT_EQ (p->getNumSteps(), reference.getNumSteps());
        EXPECT_TRUE (p->isDiscrete());
        EXPECT_EQ (p->getAllValueStrings(), reference.getAllValueStrings());
        for (auto v : { 0.0f, 0.49f, 0.5f, 1.0f })
            EXPECT_EQ (p->getText (v, 100), reference.getText (v, 100)) << v;
        for (auto* t : texts)
            EXPECT_EQ (p->getValueForText (t), reference.getValueForText (t)) << t;

        for (const auto& v : values)
        {
            p->setValueNotifyingHost (v.sent);
            EXPECT_EQ (p->getValue(), v.held) << v.sent;
        }
    }

    // 14 switches: seven per channel (in_button, the lo, mid and hi switches, the two cut switches
    // and ins_button).
    EXPECT_EQ (switches, 14);
}

TEST (ParameterSet, TheModeHoldsOnlyItsThreeSteps)
{
    AudioPluginAudioProcessor processor;
    auto* mode = processor.getParameterState().getParameter ("mode");

    // A write snaps to the nearest of the steps 0, 0.5 and 1, clamping outside [0, 1]: 0.3 gives
    // 0.5, while 0.2 gives 0.
    const struct { float sent, held; } values[] {
        { 0.2f, 0.0f }, { 0.3f, 0.5f }, { 0.7f, 0.5f }, { 0.8f, 1.0f }, { 0.5f, 0.5f }, { -1.0f, 0.0f }, { 2.0f, 1.0f },
    };

    for (const auto& v : values)
    {
        mode->setValueNotifyingHost (v.sent);
        EXPECT_EQ (mode->getValue(), v.held) << v.sent;
    }
}

// The project stores the snapped values, so the restored instance holds 0.0, 1.0 and 0.5 rather
// than the sent 0.38, 0.62 and 0.7.
TEST (ParameterSet, ASavedProjectHoldsTheStepsTheSwitchesAndTheModeTook)
{
    AudioPluginAudioProcessor saved, restored;
    const struct { const char* id; float sent, held; } cases[] {
        { "in_button_left", 0.38f, 0.0f }, { "ins_button_right", 0.62f, 1.0f }, { "mode", 0.7f, 0.5f },
    };

    for (const auto& c : cases)
        saved.getParameterState().getParameter (c.id)->setValueNotifyingHost (c.sent);

    juce::MemoryBlock project;
    saved.getStateInformation (project);
    restored.setStateInformation (project.getData(), (int) project.getSize());

    for (const auto& c : cases)
        EXPECT_EQ (restored.getParameterState().getParameter (c.id)->getValue(), c.held) << c.id;
}
