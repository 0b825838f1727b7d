// The LV2 bundle in a host, through JUCE's LV2 hosting as Ardour, Qtractor or Carla would load it:
// audio passes through untouched, and a state saved through LV2 brings back every parameter and
// the unit chosen, here a unit on the virtual HID bus.
#include "HostedInstance.h"
#include "VirtualHidBus.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace
{
using px3sim::VirtualHidBus;

bool isStateReport (const px3sim::Bytes& r) { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; }

// A known signal: a 997 Hz sine at -1 dBFS on the left; on the right, full scale both ways, zeros of
// both signs and the smallest normal and denormal numbers, in turn.
juce::AudioBuffer<float> knownSignal (int samples, int offset)
{
    const float edges[] { 1.0f, -1.0f, 0.0f, -0.0f, std::numeric_limits<float>::min(),
                          -std::numeric_limits<float>::denorm_min(), 0.5f, -0.25f };

    juce::AudioBuffer<float> buffer (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        const auto n = offset + i;
        buffer.setSample (0, i, 0.891f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * n / 44100.0));
        buffer.setSample (1, i, edges[(size_t) n % std::size (edges)]);
    }
    return buffer;
}

bool isBypass (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter* p)
{
    return p == plugin.getBypassParameter();
}

// Values as the host reads them, by name: JUCE's LV2 hosting orders parameters its own way.
std::map<juce::String, float> valuesOf (juce::AudioPluginInstance& plugin)
{
    std::map<juce::String, float> values;
    for (auto* p : plugin.getParameters())
        if (! isBypass (plugin, p))
            values[p->getName (100)] = p->getValue();
    return values;
}

// Audio blocks until the plug-in's reports of its values have reached the host.
std::map<juce::String, float> settledValuesOf (juce::AudioPluginInstance& plugin)
{
    auto values = valuesOf (plugin);
    for (int round = 0; round < 50; ++round)
    {
        px3host::runAudio (plugin);
        px3test::settle();
        auto now = valuesOf (plugin);
        if (round > 2 && now == values)
            break;
        values = std::move (now);
    }
    return values;
}
} // namespace

TEST (Lv2Host, PassesAKnownSignalThroughBitExact)
{
    auto plugin = px3host::loadLv2 (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 2);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 2);

    juce::MidiBuffer midi;
    for (int block = 0; block < 16; ++block)
    {
        auto buffer = knownSignal (256, block * 256);
        const auto input = buffer;
        plugin->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (channel), input.getReadPointer (channel), 256 * sizeof (float)), 0)
                << "block " << block << ", channel " << channel;
    }
}

TEST (Lv2Host, AStateSavedThroughLv2RestoresEveryParameterAndTheChosenUnit)
{
    px3host::removeSettings();
    auto unit = VirtualHidBus::instance().plug ({ "PX3-0200" });
    juce::MemoryBlock saved;
    std::map<juce::String, float> before;

    {
        auto first = px3host::loadLv2();
        ASSERT_NE (first, nullptr);
        const auto defaults = valuesOf (*first);
        ASSERT_EQ (defaults.size(), 35u);

        px3host::restore (*first, px3host::lv2ProjectNaming (*first, "PX3-0200", true));
        ASSERT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5))) << "the unit was not chosen";

        // Every parameter to the end of its range away from its default, which is one of its steps
        // (JUCE's LV2 hosting spreads a parameter's real values evenly over 0 to 1).
        for (auto* p : first->getParameters())
            if (! isBypass (*first, p))
                p->setValue (p->getDefaultValue() >= 0.5f ? 0.0f : 1.0f);

        before = settledValuesOf (*first);
        for (const auto& [name, value] : before)
            EXPECT_NE (value, defaults.at (name)) << name;

        px3test::runOnMessageThread ([&] { first->getStateInformation (saved); });
        const auto state = px3host::pluginStateIn (saved);
        ASSERT_NE (state, nullptr);
        ASSERT_NE (state->getChildByName ("DEVICE"), nullptr);
        EXPECT_EQ (state->getChildByName ("DEVICE")->getStringAttribute ("device_name"), "PX3-0200");
        EXPECT_EQ (state->getChildByName ("DEVICE")->getStringAttribute ("auto_connect"), "on");
    }

    EXPECT_TRUE (px3test::waitUntil ([&] { return unit->openHandles() == 0; })) << "closed with its instance";
    unit->clearWrittenReports();

    auto second = px3host::loadLv2();
    ASSERT_NE (second, nullptr);
    px3host::restore (*second, saved);
    EXPECT_TRUE (unit->waitForReport (isStateReport, std::chrono::seconds (5))) << "the chosen unit was not opened again";

    const auto after = settledValuesOf (*second);
    for (const auto& [name, value] : before)
        EXPECT_EQ (after.at (name), value) << name;

    // What the restored instance saves is what the first one saved.
    juce::MemoryBlock again;
    px3test::runOnMessageThread ([&] { second->getStateInformation (again); });
    const auto savedState = px3host::pluginStateIn (saved), savedAgain = px3host::pluginStateIn (again);
    ASSERT_NE (savedAgain, nullptr);
    EXPECT_EQ (savedAgain->toString(), savedState->toString());

    VirtualHidBus::instance().unplugAll();
}
