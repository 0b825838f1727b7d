// The plug-in window in a host, as a host's editor checks exercise it: opened and closed again and
// again, open while audio is processed on another thread, and open while the host automates
// parameters from another thread. Runs under Xvfb.
#include "HostedInstance.h"

#include <gtest/gtest.h>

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

TEST (EditorInHost, TwoInstancesWindowsOpenTogether)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto first = px3host::load();
    auto second = px3host::load();
    auto* a = px3host::openEditor (*first);
    auto* b = px3host::openEditor (*second);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    std::this_thread::sleep_for (std::chrono::milliseconds (1200)); // both one-second timers run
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

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (running && std::chrono::steady_clock::now() < deadline)
        {
            buffer.clear();
            instance->processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int i = 0; i < 5; ++i)
    {
        auto* editor = px3host::openEditor (*instance);
        ASSERT_NE (editor, nullptr);
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        px3host::closeEditor (*instance, editor);
    }

    running = false;
    audio.join();
    px3test::settle();
}

TEST (EditorInHost, AutomationWhileTheWindowIsOpen)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto instance = px3host::load();
    auto* editor = px3host::openEditor (*instance);
    ASSERT_NE (editor, nullptr);

    // The host automates every parameter, "mode" included, from its own thread.
    const auto& parameters = instance->getParameters();
    for (int round = 0; round < 20; ++round)
    {
        for (auto* parameter : parameters)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost ((float) ((round * 7 + parameter->getParameterIndex()) % 11) / 10.0f);
            parameter->endChangeGesture();
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    px3test::settle();
    px3host::closeEditor (*instance, editor);
    px3test::settle();
}
