// The plug-in window in a host, as a host's editor checks exercise it: opened and closed again and
// again, open while audio is processed on another thread, and open while the host automates
// parameters from another thread. Runs under Xvfb.
#include "HostedInstance.h"
#include "ScreenPixels.h"

#include <gtest/gtest.h>

#include <cmath>

#include <atomic>
#include <thread>

TEST (EditorInHost, OpensWithTheWindowSizeAndClosesAgainAndAgain)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto instance = px3host::load();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    for (int i = 0; i < 10; ++i)
    {
        auto* editor = px3host::openEditor (*instance);
        ASSERT_NE (editor, nullptr);
        px3test::runOnMessageThread ([&] {
            EXPECT_EQ (editor->getWidth(), 1110);
            EXPECT_EQ (editor->getHeight(), 680);
        });
        px3test::settle();
        px3host::closeEditor (*instance, editor);
        px3test::settle();
    }
}

TEST (EditorInHost, TwoInstancesWindowsOpenTogetherAndEachRunsItsOwnTimer)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto first = px3host::load();
    auto second = px3host::load();
    auto* a = px3host::openEditor (*first);
    auto* b = px3host::openEditor (*second);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);

    // Each status line in sight: the second window's lower edge stays above the first one's status
    // line, and both keep clear of the top-left and bottom-right corners where other tests open
    // their windows.
    juce::Point<int> topLeftOfA, topLeftOfB;
    px3test::runOnMessageThread ([&] {
        a->setTopLeftPosition (0, 510);
        b->setTopLeftPosition (210, 470);
        topLeftOfA = a->getScreenPosition();
        topLeftOfB = b->getScreenPosition();
    });

    // A window opens with "Info: " on its status line; its one-second timer adds "Disconnected"
    // in the status grey, in the part of the line looked at here.
    const auto disconnectedShown = [] (juce::Point<int> topLeft) {
        return px3test::pixelsLike (topLeft.x + 60, topLeft.y + 680 - 30, 100, 24, 0x7F7F7F, 24) > 20;
    };
    EXPECT_TRUE (px3test::waitUntil ([&] { return disconnectedShown (topLeftOfA) && disconnectedShown (topLeftOfB); }))
        << "a window whose timer never ran";

    px3host::closeEditor (*first, a);
    px3host::closeEditor (*second, b);
    px3test::settle();
}

TEST (EditorInHost, OpenWhileAudioIsProcessed)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto instance = px3host::load();
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, blocksChanged { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (running && std::chrono::steady_clock::now() < deadline)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, (float) ((i + 7 * channel) % 64) / 64.0f - 0.5f);

            instance->processBlock (buffer, midi);

            auto unchanged = true;
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    unchanged = unchanged && buffer.getSample (channel, i) == (float) ((i + 7 * channel) % 64) / 64.0f - 0.5f;

            blocksChanged += unchanged ? 0 : 1;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2)); // the host's block rate
        }
    });

    // Each time, the audio thread plays on while the window is open.
    for (int i = 0; i < 5; ++i)
    {
        auto* editor = px3host::openEditor (*instance);
        ASSERT_NE (editor, nullptr);
        const auto before = blocks.load();
        EXPECT_TRUE (px3test::waitUntil ([&] { return blocks >= before + 20; })) << "the audio stopped while the window was open";
        px3host::closeEditor (*instance, editor);
    }

    running = false;
    audio.join();
    px3test::settle();
    EXPECT_EQ (blocksChanged.load(), 0) << "the audio did not pass through unchanged";
}

TEST (EditorInHost, AutomationWhileTheWindowIsOpen)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto instance = px3host::load();
    auto* editor = px3host::openEditor (*instance);
    ASSERT_NE (editor, nullptr);

    // The host automates every parameter, "mode" included, from its own thread. Switches and the
    // mode hold their steps and tell the host which step a value between steps took, so they are
    // given steps: what the host sets is then what each parameter keeps, however late the check.
    const auto& parameters = instance->getParameters();
    const auto onAStep = [] (const juce::AudioProcessorParameter& parameter, float value)
    {
        const auto intervals = (float) (parameter.getNumSteps() - 1);
        return parameter.isDiscrete() && intervals > 0.0f ? std::round (value * intervals) / intervals : value;
    };
    std::vector<float> last ((size_t) parameters.size());
    for (int round = 0; round < 20; ++round)
    {
        for (auto* parameter : parameters)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (onAStep (*parameter, (float) ((round * 7 + parameter->getParameterIndex()) % 11) / 10.0f));
            parameter->endChangeGesture();
            last[(size_t) parameter->getParameterIndex()] = parameter->getValue();
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5)); // the host's automation rate
    }

    px3test::settle();

    // The window follows the automation and changes nothing itself: every parameter, the mode
    // (which the window shows on its buttons) among them, keeps the host's last value.
    for (auto* parameter : parameters)
        EXPECT_EQ (parameter->getValue(), last[(size_t) parameter->getParameterIndex()]) << parameter->getName (64);

    px3host::closeEditor (*instance, editor);
    px3test::settle();
}
