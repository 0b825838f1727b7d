#include "hardware/CommandIgnorer.h"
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

TEST (CommandIgnorer, SuppressesEqualValuesForTwoHundredMilliseconds)
{
    const struct { juce::int64 after; int index; int value; bool ignored; } cases[] {
        { 100, 5, 20, true },  { 250, 5, 20, false }, { 50, 5, 21, false }, { 50, 6, 20, false },
        { 200, 5, 20, true },  { 201, 5, 20, false },
    };

    for (const auto& c : cases)
    {
        juce::int64 now = 1000;
        CommandIgnorer ignorer ([&] { return now; });
        ignorer.add (5, 20);
        now += c.after;
        EXPECT_EQ (ignorer.shouldIgnore (c.index, (juce::uint8) c.value), c.ignored) << c.after << " " << c.index << " " << c.value;
    }

    // A matching entry stays: two equal records within the time are both suppressed.
    juce::int64 now = 0;
    CommandIgnorer ignorer ([&] { return now; });
    EXPECT_FALSE (ignorer.shouldIgnore (5, 20));
    ignorer.add (5, 20);
    now = 50;
    EXPECT_TRUE (ignorer.shouldIgnore (5, 20));
    now = 120;
    EXPECT_TRUE (ignorer.shouldIgnore (5, 20));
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
