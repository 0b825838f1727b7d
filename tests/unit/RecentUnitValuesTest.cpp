/*
 * Replays short stories against RecentUnitValues (unit reports, host hand-backs and clock
 * advances) and checks each answer. Every case gets a fresh ManualLinkClock and tracker, so time
 * moves only on a waited step. Steps run in order: each note is followed by a check of latest, and
 * each hand-back by a check of isReturning.
 */
#include "hardware/LinkClock.h"
#include "hardware/RecentUnitValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace px3test
{
namespace
{
// gainMidLeft only shows that a hand-back on one index leaves another index's held values alone.
constexpr int gainLoLeft = 3, gainMidLeft = 4;

// One step of a story told to RecentUnitValues: the unit reported a value, the host handed one
// over, or time passed.
struct Step
{
    enum class Kind { noted, handedBack, waited } kind;
    int value;
    bool returning = false; // handedBack: the answer expected
    int index = gainLoLeft;
};

Step noted (int value) { return { Step::Kind::noted, value }; }
Step handedBack (int value, bool returning, int index = gainLoLeft) { return { Step::Kind::handedBack, value, returning, index }; }
// A waited step keeps its milliseconds in value, narrowed to int; returning and index go unused.
Step waited (std::int64_t ms) { return { Step::Kind::waited, (int) ms }; }
} // namespace
} // namespace px3test

using namespace px3test;

TEST (RecentUnitValues, AnOlderUnitValueIsReturningOnceWhileTheLatestOrTimeForgetsThemAll)
{
    // Waits are placed around this: holdMs after the latest report a value still returns, and
    // holdMs + 1 forgets all of them.
    constexpr auto hold = RecentUnitValues::holdMs;

    const struct
    {
        const char* what;
        std::vector<Step> steps;
    } cases[] {
        { "an older value comes back once",
          { noted (24), noted (26), handedBack (24, true), handedBack (24, false) } },
        { "the latest handed back forgets the older ones",
          { noted (24), noted (26), handedBack (26, false), handedBack (24, false) } },
        { "a value never reported is not returning and forgets nothing",
          { noted (24), noted (26), handedBack (30, false), handedBack (24, true) } },
        { "another control's values are its own",
          { noted (24), noted (26), handedBack (24, false, gainMidLeft), handedBack (24, true) } },
        { "a single report leaves nothing to return",
          { noted (24), handedBack (24, false), handedBack (20, false) } },
        { "the hold lasts holdMs from the latest report",
          { noted (24), waited (hold - 100), noted (26), waited (hold), handedBack (24, true) } },
        { "after holdMs without a report nothing is returning",
          { noted (24), noted (26), waited (hold + 1), handedBack (24, false), handedBack (26, false) } },
        { "three older values are held, a fourth pushes the oldest out",
          { noted (10), noted (12), noted (14), noted (16), noted (18),
            handedBack (10, false), handedBack (12, true), handedBack (14, true), handedBack (16, true), handedBack (16, false) } },
    };

    for (const auto& c : cases)
    {
        ManualLinkClock clock;
        // A fresh tracker per case, so one story's held values never leak into the next.
        RecentUnitValues recent (clock);

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& step = c.steps[i];
            switch (step.kind)
            {
                case Step::Kind::noted:
                    recent.note (step.index, (juce::uint8) step.value);
                    EXPECT_EQ (recent.latest (step.index), step.value) << c.what << ", step " << i;
                    break;

                case Step::Kind::handedBack:
                    // isReturning changes state, so the order of hand-backs matters. In the first
                    // case, 24 answers true once and then false.
                    EXPECT_EQ (recent.isReturning (step.index, (juce::uint8) step.value), step.returning)
                        << c.what << ", step " << i << ": " << step.value;
                    break;

                case Step::Kind::waited:
                    // Only this step moves the manual clock; notes and hand-backs happen at a
                    // standing time.
                    clock.advance (step.value);
                    break;
            }
        }
    }
}
