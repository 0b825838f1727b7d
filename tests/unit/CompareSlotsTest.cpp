// The A/B comparison on a whole instance: what the host sees of a switch, what the unit receives,
// and which setting each slot holds.
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "VirtualHidBus.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

using namespace std::chrono_literals;

namespace
{
// What a host sees: each value change and whether a gesture of that parameter was open.
struct HostView : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::scoped_lock lock (mutex);
        changes.push_back ({ index, value, open.count (index) != 0 });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        const std::scoped_lock lock (mutex);
        open.insert (index);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        const std::scoped_lock lock (mutex);
        open.erase (index);
    }

    struct Change { int index; float value; bool insideGesture; };

    std::vector<Change> take()
    {
        const std::scoped_lock lock (mutex);
        return std::exchange (changes, {});
    }

    std::mutex mutex;
    std::vector<Change> changes;
    std::set<int> open;
};

using Setting = std::map<juce::String, float>; // real values by parameter id

// A in Stereo with the right channel unlike the left, as linking leaves it; B in Dual Mono.
const Setting settingA { { "mode", 1.0f }, { "gain_lo_left", 4.5f }, { "gain_lo_right", -7.0f }, { "lo_left", 60.0f },
                         { "in_button_left", 1.0f }, { "in_button_right", 0.0f }, { "gain_output_right", 3.5f } };
const Setting settingB { { "mode", 0.0f }, { "gain_lo_left", -2.0f }, { "gain_lo_right", 8.0f }, { "hi_cut_switch_right", 1.0f },
                         { "gain_input_left", 6.0f }, { "in_button_right", 1.0f }, { "gain_output_right", -9.0f } };

struct Compare : ::testing::Test
{
    void SetUp() override
    {
        px3test::runOnMessageThread ([this]
        {
            processor = std::make_unique<AudioPluginAudioProcessor>();
            processor->addListener (&host);
        });
    }

    void TearDown() override
    {
        px3test::runOnMessageThread ([this] { processor->removeListener (&host); processor.reset(); });
        px3sim::VirtualHidBus::instance().unplugAll();
    }

    CompareSlots& slots() { return processor->getPluginState().getCompareSlots(); }

    void apply (const Setting& setting)
    {
        px3test::runOnMessageThread ([&] {
            for (const auto& [id, value] : setting)
            {
                auto* p = processor->getParameterState().getParameter (id);
                p->setValueNotifyingHost (p->convertTo0to1 (value));
            }
        });
    }

    // All 35 normalised values, in host order.
    std::vector<float> live() const
    {
        std::vector<float> values;
        for (auto* p : processor->getParameters())
            values.push_back (p->getValue());
        return values;
    }

    void switchSlots()
    {
        px3test::runOnMessageThread ([this] { slots().switchSlots (processor->getRemoteControl()); });
    }

    void copy() { px3test::runOnMessageThread ([this] { slots().copyToOther(); }); }

    std::unique_ptr<AudioPluginAudioProcessor> processor;
    HostView host;
};
} // namespace

TEST_F (Compare, SwitchingMakesTheOtherSettingLiveExactlyAndTheHostSeesEachChangeInAGesture)
{
    apply (settingA);
    copy();
    const auto a = live();
    apply (settingB);
    const auto b = live();
    host.take();

    // Slot A holds setting B's values when the first switch makes slot B, a copy of setting A, live.
    for (const auto& [expected, other, letterB] : { std::tuple (a, b, true), std::tuple (b, a, false) })
    {
        SCOPED_TRACE (letterB ? "to B" : "to A");
        switchSlots();

        EXPECT_EQ (live(), expected) << "linking never copies a channel over the slot's own values";
        EXPECT_EQ (slots().isBActive(), letterB);

        // Only the parameters that differ change, each once, inside its own gesture, the mode first.
        const auto changes = host.take();
        std::set<int> changed;
        for (const auto& c : changes)
        {
            EXPECT_TRUE (c.insideGesture) << "parameter " << c.index;
            EXPECT_EQ (c.value, expected[(size_t) c.index]);
            EXPECT_TRUE (changed.insert (c.index).second) << "parameter " << c.index << " changed twice";
        }

        std::set<int> differing;
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i] != other[i])
                differing.insert ((int) i);

        EXPECT_EQ (changed, differing);
        ASSERT_FALSE (changes.empty());
        EXPECT_EQ (changes.front().index, processor->getParameterState().getParameter ("mode")->getParameterIndex());
    }
}

TEST_F (Compare, BStartsAsACopyOfAAndCopyingTakesTheLiveSetting)
{
    apply (settingA);
    host.take();

    // A new instance: B holds the setting the instance started with.
    switchSlots();
    EXPECT_TRUE (slots().isBActive());
    for (auto* p : processor->getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (32);
    switchSlots();

    // After a copy, comparing changes nothing the host or the unit would notice.
    copy();
    host.take();
    const auto a = live();
    switchSlots();
    EXPECT_EQ (live(), a);
    EXPECT_TRUE (host.take().empty());
}

TEST_F (Compare, TheUnitGetsTheOtherSettingAsOneWholeState)
{
    const auto isState = [] (const px3sim::Bytes& r) { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; };
    auto& control = processor->getRemoteControl();

    // Records are carried out in order: once the unit has this brightness, all before it are done.
    int brightness = 60;
    auto unit = px3sim::VirtualHidBus::instance().plug ({ "PX3-AB01", 1 });
    const auto sync = [&] {
        control.setBrightness (++brightness);
        return unit->waitForReport ([&] (const px3sim::Bytes& r) { return r.size() == 3 && r[0] == 0x02 && r[1] == 37 && r[2] == brightness; },
                                    5s);
    };

    control.openUsb ("PX3-AB01");
    apply (settingA);
    copy();
    apply (settingB);

    for (const auto* direction : { "to A", "to B" })
    {
        SCOPED_TRACE (direction);
        control.sendState();
        ASSERT_TRUE (sync());
        unit->clearWrittenReports();

        switchSlots();
        ASSERT_TRUE (sync());

        std::vector<juce::uint8> expected (78, 0);
        processor->getParameterGenerator().getStateImage (expected, processor->getParameterState());
        const auto held = unit->model().image;
        for (int i = 0; i < 35; ++i)
            EXPECT_EQ (held[(size_t) i], expected[(size_t) i]) << "control " << i;

        // One state, and nothing sent one control at a time.
        int states = 0;
        for (const auto& r : unit->writtenReports())
            states += isState (r) ? 1 : 0;
        EXPECT_EQ (states, 1);
        EXPECT_EQ (unit->writtenReports().size(), 2u) << "the state, then the sync";
    }
}
