/*
 * Tests that parameter writes requested through the mode controller and the ParameterGenerator
 * helpers reach the host on the message thread, each inside a begin/end gesture. The fixture
 * creates the processor on the message thread and registers a HostView as its listener. HostView
 * records every value change with the thread it arrived on, and every gesture edge in order. Each
 * test requests writes, calls drainMessageThread so the posted calls run, and then inspects the
 * recorded lists. Because a notification may come from either the test thread or the message
 * thread, the lists are filled under HostView's mutex.
 */
#include "MessageThread.h"
#include "PluginProcessor.h"
#include "editor/ModeController.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{
// Records what a host would see: every change with the thread it came on, and the gestures.
struct HostView : juce::AudioProcessorListener
{
    // Stores the host index, the new normalised value and whether the call came on the message
    // thread, which is what the tests check after the drain.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::scoped_lock lock (mutex);
        changes.push_back ({ index, value, juce::MessageManager::getInstance()->isThisTheMessageThread() });
    }

    // Whole-processor changes are not checked by any test, so this listener callback does nothing.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        const std::scoped_lock lock (mutex);
        // +1 marks a begin and -1 an end, so tests can compare the exact order of edges, for
        // example { mode, +1 }, { mode, -1 }.
        gestures.push_back ({ index, +1 });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        const std::scoped_lock lock (mutex);
        gestures.push_back ({ index, -1 });
    }

    struct Change { int index; float value; bool onMessageThread; };
    std::mutex mutex;
    std::vector<Change> changes;
    // Pairs of host parameter index and edge (+1 begin, -1 end), in arrival order.
    std::vector<std::pair<int, int>> gestures;
};

struct ModeLinking : ::testing::Test
{
    // Construction and listener registration run on the message thread, where a host creates
    // instances.
    void SetUp() override
    {
        px3test::runOnMessageThread ([this]
        {
            processor = std::make_unique<AudioPluginAudioProcessor>();
            processor->addListener (&host);
        });
    }

    // TearDown runs before the members are destroyed; host is declared after processor, so without
    // this reset host would be destroyed while still registered.
    void TearDown() override
    {
        px3test::runOnMessageThread ([this] { processor->removeListener (&host); processor.reset(); });
    }

    // The ID must exist: the looked-up pointer is dereferenced without a check.
    juce::RangedAudioParameter& param (const char* id) { return *processor->getParameterState().getParameter (id); }

    // The lambda captures id and normalised by reference, so this relies on runOnMessageThread
    // having run it before returning.
    void setNow (const char* id, float normalised)
    {
        px3test::runOnMessageThread ([&] { param (id).setValueNotifyingHost (normalised); });
    }

    // The index JUCE passes to listeners, used to match the gesture entries.
    int hostIndexOf (const char* id) const { return processor->getParameterState().getParameter (id)->getParameterIndex(); }

    std::unique_ptr<AudioPluginAudioProcessor> processor;
    HostView host;
};
} // namespace

TEST_F (ModeLinking, ModeControllerSetsTheChoiceOnTheMessageThreadInsideAGesture)
{
    ModeController* controller = nullptr;
    px3test::runOnMessageThread ([&] { controller = new ModeController (processor->getParameterState()); });

    // The mode has three steps, 0, 1 and 2, so choice 2 normalises to 2 / 2 = 1.0, the value
    // checked below.
    controller->setValue (2.0f); // from the test thread: the write itself must happen on the message thread
    // Lets the posted write run before anything is checked.
    px3test::drainMessageThread();

    EXPECT_EQ (param ("mode").getValue(), 1.0f);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_TRUE (host.changes[0].onMessageThread);
    EXPECT_EQ (host.gestures, (std::vector<std::pair<int, int>> { { hostIndexOf ("mode"), +1 }, { hostIndexOf ("mode"), -1 } }));

    // Destroyed on the message thread, where it was created.
    px3test::runOnMessageThread ([&] { delete controller; });
}

TEST_F (ModeLinking, CopyingGivesEveryRightParameterItsLeftValueWithAGestureEach)
{
    setNow ("gain_lo_left", 0.75f);
    setNow ("lo_left", 0.1f);
    setNow ("ins_button_left", 1.0f);
    setNow ("gain_lo_right", 0.2f);
    // Only changes are cleared: setValueNotifyingHost alone sends no gesture edges, so the gesture
    // list is still empty here.
    host.changes.clear();

    // Values are read when the copy is requested, not when the posted calls run.
    px3test::runOnMessageThread ([&]
    {
        ParameterGenerator::copyLeftChannelToRight (processor->getParameterState());
        // Zeroed in the same message-thread call, before any posted copy can run, so the right
        // side must still get 0.75.
        param ("gain_lo_left").setValueNotifyingHost (0.0f);
    });
    px3test::drainMessageThread();

    for (const auto& [id, descriptor] : ParameterGenerator::parameterMap)
    {
        // The "right" substring picks out the right-channel IDs; gain_lo_right is skipped because
        // its left partner was zeroed after the copy was requested.
        if (id.find ("right") != std::string::npos && id != "gain_lo_right")
        {
            EXPECT_EQ (param (id.c_str()).getValue(), param (descriptor.linkedParameterId.toRawUTF8()).getValue()) << id;
        }
    }

    // 0.75 was the left value when the copy was requested, not the 0.0 written afterwards.
    EXPECT_EQ (param ("gain_lo_right").getValue(), 0.75f);

    // 17 posted copies, each wrapped in a begin/end pair of its own, all on the message thread.
    ASSERT_EQ (host.gestures.size(), 34u);
    // Edges alternate begin then end on one index, so no two copies' gestures interleave.
    for (size_t i = 0; i < host.gestures.size(); i += 2)
    {
        EXPECT_EQ (host.gestures[i].second, +1);
        EXPECT_EQ (host.gestures[i + 1].second, -1);
        EXPECT_EQ (host.gestures[i].first, host.gestures[i + 1].first);
    }

    // This also covers the zeroing of gain_lo_left, written directly on the message thread.
    for (const auto& change : host.changes)
        EXPECT_TRUE (change.onMessageThread);
}

// The three writes are posted from the test thread; only the last posted value may remain.
TEST_F (ModeLinking, PostedCallsRunInPostingOrder)
{
    auto* gain = &param ("gain_mid_left");
    for (auto v : { 0.1f, 0.9f, 0.4f })
        ParameterGenerator::setValueAsync (gain, v);

    px3test::drainMessageThread();
    // 0.4 is passed through the range both ways because the stored value is the range's snapped
    // form of 0.4.
    EXPECT_EQ (gain->getValue(), gain->convertTo0to1 (gain->convertFrom0to1 (0.4f)));
}

TEST_F (ModeLinking, ACallPostedForAnInstanceThatIsGoneDoesNothing)
{
    setNow ("gain_lo_left", 0.75f);

    // Post from the message thread, delete the instance and make a new one (maybe where the old
    // one was) before the loop gets to the calls.
    std::vector<float> defaults;
    // Everything is done in one message-thread call, so none of the posted copies can run before
    // the old instance is destroyed.
    px3test::runOnMessageThread ([&]
    {
        ParameterGenerator::copyLeftChannelToRight (processor->getParameterState());
        ParameterGenerator::setValueAsync (&param ("gain_hi_right"), 1.0f);
        processor->removeListener (&host);
        processor.reset();

        processor = std::make_unique<AudioPluginAudioProcessor>();
        // The new instance's values before any posted call runs, indexed by host index.
        for (auto* p : processor->getParameters())
            defaults.push_back (p->getValue());
        // The lists are cleared and the listener is attached only now, so anything recorded
        // afterwards would come from a posted call.
        host.changes.clear();
        host.gestures.clear();
        processor->addListener (&host);
    });

    // With sanitizers on, a use after free would be reported here.
    px3test::drainMessageThread();

    // Nothing recorded and every value at its default shows that no posted call touched the new
    // instance.
    EXPECT_TRUE (host.changes.empty()) << "a posted call reached the new instance";
    EXPECT_TRUE (host.gestures.empty());
    for (auto* p : processor->getParameters())
        EXPECT_EQ (p->getValue(), defaults[(size_t) p->getParameterIndex()]) << p->getName (64);
}
