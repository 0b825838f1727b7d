/*
 * Drives UnitImageCheck through a millisecond clock passed in as plain numbers. Each test calls
 * start and reports host changes with changed. It then polls due for the next Action and reports
 * back with requested, pushed or answered. answered returns a Merge naming the controls to take
 * from the unit and whether to push the host's state. hostSent, wholeStateSent and unitReported
 * record who last set a control. The timing constants come from the class, so the tests fix only
 * the order and spacing of deadlines.
 */
#include "hardware/network/UnitImageCheck.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace px3test
{
namespace
{
using Action = UnitImageCheck::Action;

// Every later time is an offset from it, so its value matters only as a base.
constexpr std::int64_t t0 = 100000; // when the link was opened
// The mode byte sits just after the two 17-byte channel blocks, 0–16 and 17–33.
constexpr int modeIndex = 34;

// The image the worker believes the unit holds: every control at 20, the mode Dual.
std::vector<juce::uint8> hostImage()
{
    // The full host image is 78 bytes; the unit's answer carries only its first 61.
    std::vector<juce::uint8> image (78, 20);
    image[modeIndex] = 0;
    return image;
}

// The 61 image bytes of the unit's answer: the host's image with some controls changed.
std::vector<juce::uint8> unitImage (const std::vector<std::pair<int, int>>& differences = {})
{
    auto image = hostImage();
    // Cutting the host image to 61 bytes gives an answer that agrees everywhere unless differences
    // are listed.
    image.resize (61);
    for (const auto& [index, value] : differences)
        image[(size_t) index] = (juce::uint8) value;
    return image;
}

std::vector<int> takenOf (const UnitImageCheck::Merge& merge)
{
    std::vector<int> taken;
    // Lists, in rising order, the indices of the controls the merge takes from the unit, to
    // compare with each case's expected list.
    for (int i = 0; i < px3::unit::controlCount; ++i)
        if (merge.takeFromUnit[(size_t) i])
            taken.push_back (i);
    return taken;
}
} // namespace
} // namespace px3test

using namespace px3test;

TEST (UnitImageCheck, ARequestIsDueSettleMsAfterTheLastChangeAndAnAgreeingAnswerWaitsTheIdleInterval)
{
    UnitImageCheck check;
    check.start (t0, true);
    const auto ours = hostImage();

    // Each change moves the settled moment on.
    check.changed (t0 + 100);
    // 150 ms after the first change nothing is due, so settleMs is over 150.
    EXPECT_EQ (check.due (t0 + 250), Action::none);
    check.changed (t0 + 250);
    const auto settled = t0 + 250 + UnitImageCheck::settleMs;
    EXPECT_EQ (check.nextDeadline(), settled);
    // The moment the first change would have settled is no longer a deadline, because the second
    // change replaced it.
    EXPECT_EQ (check.due (t0 + 100 + UnitImageCheck::settleMs), Action::none);
    EXPECT_EQ (check.due (settled - 1), Action::none);
    EXPECT_EQ (check.due (settled), Action::request);

    check.requested (settled);
    const auto image = unitImage();
    // Answered 20 ms after the request with an image equal to the host's, so there is nothing to
    // take or push.
    const auto merge = check.answered (settled + 20, image.data(), ours, false);
    EXPECT_TRUE (takenOf (merge).empty());
    EXPECT_FALSE (merge.anyTaken);
    EXPECT_FALSE (merge.push);

    // Both sides agree: the next request is the idle one.
    const auto idle = settled + UnitImageCheck::idleIntervalMs;
    // The idle deadline counts from the request at settled, not from the answer 20 ms later.
    EXPECT_EQ (check.nextDeadline(), idle);
    for (auto now = settled + 20; now < idle; now += 50)
        ASSERT_EQ (check.due (now), Action::none) << "at " << now - settled << " ms after the request";
    EXPECT_EQ (check.due (idle), Action::request);
}

TEST (UnitImageCheck, AnAnswerIsMergedControlByControlByWhoChangedItLast)
{
    // Every answer comes answerAfterChange after the last change, a request having gone out once
    // the changes had settled.
    const struct
    {
        const char* what;
        // Runs before the change to record who set which control.
        void (*prepare) (UnitImageCheck&);
        std::vector<std::pair<int, int>> unitDiffers; // (index, the unit's value)
        bool stereo;
        // Time from the change at t0 + 100 to the answer; the request itself goes out settleMs
        // after the change.
        std::int64_t answerAfterChange;
        std::vector<int> taken;
        bool push;
    } cases[] {
        { "a control the host sent that the unit lacks goes to it again",
          [] (UnitImageCheck& c) { c.hostSent (5); }, { { 5, 24 } }, false, 350, {}, true },
        { "a control the unit changed just after a change is taken",
          [] (UnitImageCheck&) {}, { { 5, 24 } }, false, 350, { 5 }, false },
        { "a control the unit changed is taken up to the end of the heal window",
          [] (UnitImageCheck&) {}, { { 5, 24 } }, false, UnitImageCheck::healWindowMs, { 5 }, false },
        { "a difference found after the heal window is not taken at once",
          [] (UnitImageCheck&) {}, { { 5, 24 } }, false, UnitImageCheck::healWindowMs + 1, {}, false },
        { "one control sent by the host, another changed by the unit",
          [] (UnitImageCheck& c) { c.hostSent (5); }, { { 5, 24 }, { 6, 30 } }, false, 350, { 6 }, true },
        { "after the whole state was sent, every difference is the host's",
          [] (UnitImageCheck& c) { c.wholeStateSent(); }, { { 2, 24 }, { 30, 10 }, { modeIndex, 1 } }, false, 350, {}, true },
        { "the unit's report of a control clears the host's claim on it",
          [] (UnitImageCheck& c) { c.hostSent (5); c.unitReported (5); }, { { 5, 24 } }, false, 350, { 5 }, false },
        { "in Stereo the host's right channel is not pushed",
          [] (UnitImageCheck& c) { c.wholeStateSent(); }, { { 17, 0 }, { 25, 30 }, { 33, 40 } }, true, 350, {}, false },
        { "in Stereo the unit's right channel is not taken",
          [] (UnitImageCheck&) {}, { { 20, 30 } }, true, 350, {}, false },
        { "in Dual the right channel is taken",
          [] (UnitImageCheck&) {}, { { 20, 30 } }, false, 350, { 20 }, false },
        { "a changed mode is taken alone",
          [] (UnitImageCheck&) {}, { { modeIndex, 1 }, { 5, 24 }, { 20, 30 } }, false, 350, { modeIndex }, false },
    };

    const auto ours = hostImage();

    // A host claim on control 5 pushes it instead of taking it, and after wholeStateSent every
    // difference is pushed. A changed mode is taken alone, leaving 5 and 20 aside. In Stereo,
    // right-channel bytes such as 17, 20, 25 and 33 are neither taken nor pushed.
    for (const auto& c : cases)
    {
        UnitImageCheck check;
        check.start (t0, true);
        c.prepare (check);
        check.changed (t0 + 100);
        ASSERT_EQ (check.due (t0 + 100 + UnitImageCheck::settleMs), Action::request) << c.what;
        check.requested (t0 + 100 + UnitImageCheck::settleMs);

        const auto image = unitImage (c.unitDiffers);
        // The heal window counts from the change, not from the request. An answer exactly
        // healWindowMs after it still takes control 5; one ms later it does not.
        const auto merge = check.answered (t0 + 100 + c.answerAfterChange, image.data(), ours, c.stereo);
        EXPECT_EQ (takenOf (merge), c.taken) << c.what;
        EXPECT_EQ (merge.anyTaken, ! c.taken.empty()) << c.what;
        EXPECT_EQ (merge.push, c.push) << c.what;
    }
}

TEST (UnitImageCheck, AnIdleDifferenceIsTakenOnlyWhenTheNextAnswerShowsTheSameValue)
{
    const struct
    {
        const char* what;
        int secondValue; // the unit's value for control 5 in the confirming answer; it was 24 first
        std::vector<int> taken;
    } cases[] {
        { "the same value again is taken", 24, { 5 } },
        { "another value the second time is not taken", 26, {} },
        { "the host's value again leaves nothing to take", 20, {} },
    };

    const auto ours = hostImage();

    for (const auto& c : cases)
    {
        UnitImageCheck check;
        check.start (t0, true);

        // A change, settled and confirmed by an answer that agrees.
        check.changed (t0 + 100);
        // A settled change answered by an agreeing image comes first, so the later difference
        // arrives long after any change.
        const auto settled = t0 + 100 + UnitImageCheck::settleMs;
        ASSERT_EQ (check.due (settled), Action::request) << c.what;
        check.requested (settled);
        const auto agreeing = unitImage();
        check.answered (settled + 20, agreeing.data(), ours, false);

        // Long after that change, the idle check finds the unit holding another value.
        const auto idle = settled + UnitImageCheck::idleIntervalMs;
        ASSERT_EQ (check.due (idle), Action::request) << c.what;
        check.requested (idle);
        const auto first = unitImage ({ { 5, 24 } });
        // A difference found by the idle request is not taken at once; it leads only to a
        // confirming request.
        const auto firstMerge = check.answered (idle + 20, first.data(), ours, false);
        EXPECT_TRUE (takenOf (firstMerge).empty()) << c.what << ": taken at once";
        EXPECT_FALSE (firstMerge.push) << c.what;

        // The confirming request is due confirmMs after the first answer at idle + 20, not after
        // the request.
        const auto confirm = idle + 20 + UnitImageCheck::confirmMs;
        EXPECT_EQ (check.nextDeadline(), confirm) << c.what;
        EXPECT_EQ (check.due (confirm - 1), Action::none) << c.what;
        ASSERT_EQ (check.due (confirm), Action::request) << c.what;
        check.requested (confirm);

        const auto second = unitImage ({ { 5, c.secondValue } });
        // Only a second answer showing the same value, 24, takes control 5. A value of 26, or the
        // host's own 20, takes nothing, and neither case pushes.
        const auto secondMerge = check.answered (confirm + 20, second.data(), ours, false);
        EXPECT_EQ (takenOf (secondMerge), c.taken) << c.what;
        EXPECT_FALSE (secondMerge.push) << c.what;
    }
}

TEST (UnitImageCheck, UnansweredRequestsAreRetriedAndTheUnitIsSilentFromSilenceMsAfterTheFirstUntilAnyAnswer)
{
    const struct
    {
        const char* what;
        bool withImage;
    } cases[] {
        { "an answer with the unit's image", true },
        { "an answer without an image", false },
    };

    const auto ours = hostImage();

    for (const auto& c : cases)
    {
        UnitImageCheck check;
        check.start (t0, true);

        // With no change, the first request is the idle one, idleIntervalMs after start.
        const auto first = t0 + UnitImageCheck::idleIntervalMs;
        EXPECT_EQ (check.due (first - 1), Action::none) << c.what;
        ASSERT_EQ (check.due (first), Action::request) << c.what;
        check.requested (first);

        // Sent again retryMs after each unanswered one.
        for (auto request = first; request + UnitImageCheck::retryMs < first + UnitImageCheck::silenceMs;)
        {
            // Each unanswered request is repeated retryMs later, for as long as the retry falls
            // before silenceMs after the first request.
            const auto retry = request + UnitImageCheck::retryMs;
            EXPECT_EQ (check.due (retry - 1), Action::none) << c.what;
            ASSERT_EQ (check.due (retry), Action::request) << c.what;
            check.requested (retry);
            request = retry;
        }

        const auto silent = first + UnitImageCheck::silenceMs;
        // due is polled just before and at the silence moment. The unit counts as silent from
        // exactly silenceMs after the first request, not a ms sooner.
        check.due (silent - 1);
        EXPECT_TRUE (check.isResponding()) << c.what;
        check.due (silent);
        EXPECT_FALSE (check.isResponding()) << c.what;

        const auto image = unitImage();
        // Any answer counts, even one whose image is nullptr.
        check.answered (silent + 100, c.withImage ? image.data() : nullptr, ours, false);
        // The answer also ends the retries, so nothing is due retryMs after it.
        EXPECT_TRUE (check.isResponding()) << c.what;

        // The answer ended the wait: the next request is the idle one.
        EXPECT_EQ (check.due (silent + 100 + UnitImageCheck::retryMs), Action::none) << c.what;
    }
}

TEST (UnitImageCheck, AUnitWithoutAnImageGetsTheStatePushedTwiceAfterAChangeAndThenOnlyLivenessRequests)
{
    UnitImageCheck check;
    // Passing false starts the check for a unit without an image, so only pushes of the host's
    // state and liveness requests are expected.
    check.start (t0, false);
    const auto ours = hostImage();

    const auto change = t0 + 100;
    check.changed (change);

    std::vector<std::int64_t> pushes, requests;
    const auto end = t0 + 2 * UnitImageCheck::idleIntervalMs;
    // Polled every 10 ms from t0 for two idle intervals; each expected moment must fall on this
    // grid to be seen exactly.
    for (auto now = t0; now <= end; now += 10)
    {
        switch (check.due (now))
        {
            case Action::push:
                pushes.push_back (now - change);
                // pushed reports the push as done, as requested does for a request.
                check.pushed();
                break;

            case Action::request:
                requests.push_back (now - t0);
                check.requested (now);
                // Each request is answered 5 ms later without an image, so no retry follows.
                check.answered (now + 5, nullptr, ours, false);
                break;

            case Action::none:
                break;
        }
    }

    // There are two pushes, settleMs and 2 × settleMs after the change, then none. Requests come
    // every idleIntervalMs from the start, unmoved by the change.
    const std::vector<std::int64_t> expectedPushes { UnitImageCheck::settleMs, 2 * UnitImageCheck::settleMs };
    const std::vector<std::int64_t> expectedRequests { UnitImageCheck::idleIntervalMs, 2 * UnitImageCheck::idleIntervalMs };
    EXPECT_EQ (pushes, expectedPushes) << "ms after the change";
    EXPECT_EQ (requests, expectedRequests) << "ms after the start";
}
