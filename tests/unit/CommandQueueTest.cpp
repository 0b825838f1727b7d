#include "hardware/PendingControls.h"
#include "hardware/CommandProcessor.h"

#include <gtest/gtest.h>

#include <thread>

TEST (CommandQueue, PushesFromTwoThreadsArriveOnceEachAndInPerThreadOrder)
{
    constexpr int perThread = 10000;
    std::atomic<int> wakeUps { 0 };
    CommandQueue queue ([&] { ++wakeUps; });

    std::vector<int> seen[2];
    std::atomic<bool> producersDone { false };

    std::thread consumer ([&]
    {
        for (;;)
        {
            if (queue.size() == 0)
            {
                if (producersDone && queue.size() == 0)
                    return;
                std::this_thread::yield();
                continue;
            }

            const auto record = queue.front();
            seen[record.index].push_back ((int) record.value);
            queue.popFront();
        }
    });

    const auto produce = [&] (int producer)
    {
        for (int i = 0; i < perThread; ++i)
            queue.push ({ HidCommandType::setParameter, producer, (float) i, {} });
    };

    std::thread a (produce, 0), b (produce, 1);
    a.join();
    b.join();
    producersDone = true;
    consumer.join();

    for (const auto& s : seen)
    {
        ASSERT_EQ (s.size(), (size_t) perThread);
        for (int i = 0; i < perThread; ++i)
            ASSERT_EQ (s[(size_t) i], i);
    }
    EXPECT_EQ (wakeUps.load(), 2 * perThread);
}

TEST (CommandQueue, PoppingAnEmptyQueueDoesNothing)
{
    CommandQueue queue;
    queue.popFront();
    EXPECT_EQ (queue.size(), 0u);
    queue.push ({ HidCommandType::sendState, 0, 0.0f, {} });
    EXPECT_EQ (queue.front().type, HidCommandType::sendState);
    EXPECT_EQ (queue.size(), 1u);
}

TEST (PendingControls, TheLatestValueWinsAndAFrontPanelReportDropsOnlyOlderValues)
{
    PendingControls pending;
    juce::uint8 value = 0;
    EXPECT_FALSE (pending.take (5, value));

    for (auto v : { 10, 11, 12 })
        pending.set (5, (juce::uint8) v);
    ASSERT_TRUE (pending.take (5, value));
    EXPECT_EQ (value, 12);
    EXPECT_FALSE (pending.take (5, value));

    // A report read after the host's value replaces it; one read before it does not.
    pending.set (3, 30);
    const auto reportRead = pending.now();
    pending.set (4, 40);
    pending.dropIfNotNewerThan (3, reportRead);
    pending.dropIfNotNewerThan (4, reportRead);
    EXPECT_FALSE (pending.take (3, value));
    ASSERT_TRUE (pending.take (4, value));
    EXPECT_EQ (value, 40);

    // Indices outside the controls are ignored: every value waiting stays as it was (a drop that
    // reached a control would take its value, all being older than the stamp), and the stamps
    // do not move.
    for (int index = 0; index < PendingControls::controlCount; ++index)
        pending.set (index, (juce::uint8) (100 + index));
    const auto stamp = pending.now();
    pending.set (PendingControls::controlCount, 1);
    pending.set (-1, 1);
    pending.dropIfNotNewerThan (99, stamp);
    pending.dropIfNotNewerThan (-1, stamp);
    pending.dropIfNotNewerThan (PendingControls::controlCount, stamp);
    EXPECT_EQ (pending.now(), stamp);

    for (int index = 0; index < PendingControls::controlCount; ++index)
    {
        ASSERT_TRUE (pending.take (index, value)) << index;
        EXPECT_EQ (value, 100 + index);
    }
}

TEST (CommandProcessor, EachRequestAppendsOneRecord)
{
    CommandProcessor processor;
    processor.sendBrightness (127.9);
    processor.sendBrightness (0.4);
    processor.sendOpen ({});
    processor.sendOpen ("PX3-1");
    processor.sendClose();
    processor.sendState();
    processor.sendOpenNetworkDevice ("10.0.0.2");
    processor.sendOpenNetworkDeviceSerial ("ABC");

    const struct { int type, index; float value; const char* text; } expected[] {
        { HidCommandType::setBrightness, 37, 127.0f, "" }, { HidCommandType::setBrightness, 37, 0.0f, "" },
        { HidCommandType::openUsb, 0, 0.0f, "" },          { HidCommandType::openUsb, 0, 0.0f, "PX3-1" },
        { HidCommandType::closeUsb, 0, 0.0f, "" },         { HidCommandType::sendState, 0, 0.0f, "" },
        { HidCommandType::openNetwork, 0, 0.0f, "10.0.0.2" }, { HidCommandType::openNetworkBySerial, 0, 0.0f, "ABC" },
    };

    ASSERT_EQ (processor.queue.size(), std::size (expected));
    for (const auto& e : expected)
    {
        const auto r = processor.queue.front();
        processor.queue.popFront();
        EXPECT_EQ (r.type, e.type);
        EXPECT_EQ (r.index, e.index);
        EXPECT_EQ (r.value, e.value);
        EXPECT_EQ (r.text, e.text);
    }
}
