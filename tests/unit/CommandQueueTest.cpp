/*
 * Unit tests for the queue of link commands, the per-control store of pending values and the
 * processor that turns requests into queued records. CommandQueue is checked with two producer
 * threads and one consumer thread, and PendingControls for the latest value winning and for
 * dropping values by stamp. CommandProcessor is checked for the record each request appends and
 * for when an open stops counting as in progress. The processor tests read records only through
 * carryOutNext, so each test checks both what was queued and the order it comes out in.
 */
#include "hardware/PendingControls.h"
#include "hardware/CommandProcessor.h"

#include <gtest/gtest.h>

#include <thread>

// Each producer pushes indices 0 to 9999 with its own number as the value, so the consumer can
// sort records by producer and check that none is lost, doubled or out of order within one
// producer.
TEST (CommandQueue, PushesFromTwoThreadsArriveOnceEachAndInPerThreadOrder)
{
    constexpr int perThread = 10000;
    std::atomic<int> wakeUps { 0 };
    // The callback runs once per push, which the final check counts: 2 × 10000 = 20000.
    CommandQueue queue ([&] { ++wakeUps; });

    std::vector<int> seen[2];
    std::atomic<bool> producersDone { false };

    std::thread consumer ([&]
    {
        for (;;)
        {
            if (queue.size() == 0)
            {
                // The size is read again after the flag, because a push can land between the first
                // check and the flag being read. Once the flag is true both producers have joined,
                // so a queue that is empty then stays empty.
                if (producersDone && queue.size() == 0)
                    return;
                std::this_thread::yield();
                continue;
            }

            // The record is copied before popFront, so it is still valid after the entry is
            // removed.
            const auto record = queue.front();
            seen[record.value].push_back (record.index);
            queue.popFront();
        }
    });

    const auto produce = [&] (int producer)
    {
        for (int i = 0; i < perThread; ++i)
            queue.push ({ LinkCommandType::setBrightness, i, (juce::uint8) producer, {} });
    };

    std::thread a (produce, 0), b (produce, 1);
    a.join();
    b.join();
    // The flag is set only after both joins, so the consumer cannot stop while a push is still to
    // come.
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

// popFront on an empty queue leaves the size at 0, and the queue still takes and returns a record
// afterwards.
TEST (CommandQueue, PoppingAnEmptyQueueDoesNothing)
{
    CommandQueue queue;
    queue.popFront();
    EXPECT_EQ (queue.size(), 0u);
    queue.push ({ LinkCommandType::sendState, 0, 0, {} });
    EXPECT_EQ (queue.front().type, LinkCommandType::sendState);
    EXPECT_EQ (queue.size(), 1u);
}

TEST (PendingControls, TheLatestValueWinsAndAFrontPanelReportDropsOnlyOlderValues)
{
    PendingControls pending;
    juce::uint8 value = 0;
    // Nothing has been set for control 5, so take reports false.
    EXPECT_FALSE (pending.take (5, value));

    for (auto v : { 10, 11, 12 })
        pending.set (5, (juce::uint8) v);
    // There are three sets before one take, so only 12 comes out, and the take empties the entry,
    // so a second take fails.
    ASSERT_TRUE (pending.take (5, value));
    EXPECT_EQ (value, 12);
    EXPECT_FALSE (pending.take (5, value));

    // A report read after the host's value replaces it; one read before it does not.
    pending.set (3, 30);
    // Control 3 was set before this stamp and control 4 after it, so dropping at this stamp
    // removes only the value for 3.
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
    for (int index = 0; index < px3::unit::controlCount; ++index)
        pending.set (index, (juce::uint8) (100 + index));
    const auto stamp = pending.now();
    // controlCount and -1 lie one past each end of the valid range; sets on them must not move the
    // stamp, which the check after the drops confirms.
    pending.set (px3::unit::controlCount, 1);
    pending.set (-1, 1);
    pending.dropIfNotNewerThan (99, stamp);
    pending.dropIfNotNewerThan (-1, stamp);
    pending.dropIfNotNewerThan (px3::unit::controlCount, stamp);
    EXPECT_EQ (pending.now(), stamp);

    for (int index = 0; index < px3::unit::controlCount; ++index)
    {
        ASSERT_TRUE (pending.take (index, value)) << index;
        EXPECT_EQ (value, 100 + index);
    }
}

TEST (CommandProcessor, EachRequestAppendsOneRecordThatIsCarriedOutInOrder)
{
    CommandProcessor processor;
    // 127.9 arrives as 127 and 0.4 as 0, so the double is cut to an integer rather than rounded;
    // both go to index 37.
    processor.setBrightness (127.9);
    processor.setBrightness (0.4);
    processor.openUsb ({});
    processor.openUsb ("PX3-1");
    processor.closeUsb();
    processor.sendState();
    processor.openNetwork ("ABC");
    processor.closeNetwork();
    processor.restorePulledState();
    // The record's text is space-separated and puts the fields in a different order from the
    // arguments: address, mask, gateway, then "Automatic".
    processor.setNetworkSettings ({ "192.168.1.20", "Automatic", "255.255.255.0", "192.168.1.1" });

    const struct { LinkCommandType type; int index, value; const char* text; } expected[] {
        { LinkCommandType::setBrightness, 37, 127, "" },      { LinkCommandType::setBrightness, 37, 0, "" },
        { LinkCommandType::openUsb, 0, 0, "" },               { LinkCommandType::openUsb, 0, 0, "PX3-1" },
        { LinkCommandType::closeUsb, 0, 0, "" },              { LinkCommandType::sendState, 0, 0, "" },
        { LinkCommandType::openNetwork, 0, 0, "ABC" },        { LinkCommandType::closeNetwork, 0, 0, "" },
        { LinkCommandType::restorePulledState, 0, 0, "" },
        { LinkCommandType::setNetworkSettings, 0, 0, "192.168.1.20 255.255.255.0 192.168.1.1 Automatic" },
    };

    for (const auto& e : expected)
    {
        ASSERT_TRUE (processor.carryOutNext ([&] (const LinkCommand& r)
        {
            EXPECT_EQ (r.type, e.type);
            EXPECT_EQ (r.index, e.index);
            EXPECT_EQ (r.value, e.value);
            EXPECT_EQ (r.text, e.text);
        }));
    }
    // Once the queue is drained, carryOutNext returns false and must not call the callback, which
    // would fail the test.
    EXPECT_FALSE (processor.carryOutNext ([] (const LinkCommand&) { FAIL() << "a record too many"; }));
}

TEST (CommandProcessor, AnOpenCountsAsOpeningUntilItHasBeenCarriedOut)
{
    CommandProcessor processor;
    processor.sendState();
    processor.openNetwork ("ABC");
    EXPECT_TRUE (processor.isOpening());

    // The first call carries out sendState and leaves the open queued; the second carries out the
    // open, and isOpening still holds inside its callback and turns false only after it returns.
    processor.carryOutNext ([] (const LinkCommand&) {});
    processor.carryOutNext ([&] (const LinkCommand&) { EXPECT_TRUE (processor.isOpening()) << "while being carried out"; });
    EXPECT_FALSE (processor.isOpening());
}
