#pragma once

#include "hardware/UnitProtocol.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Keeps a unit on a link that loses datagrams and the host in step, and tells whether the unit
// still answers.
//
// Once changes have settled, the unit is asked for its image (a connection request, which it
// answers with the image) and the answer is merged control by control: a control the host changed
// since the unit last confirmed it goes to the unit again; a control the unit changed (a
// front-panel move whose reports were lost) is taken by the host and not sent back. Checks go on
// until an answer shows both sides agree. A unit that answers without an image gets the whole
// state pushed twice instead.
//
// While the link is idle the same request is sent every few seconds: an unanswered one is sent
// again, and a unit silent for silenceMs is shown as not responding until it answers. A
// difference found while idle is taken only when the next answer, confirmMs later, shows it
// again: a unit that restarted with other settings announces itself meanwhile and is given the
// project instead.
//
// Hardware worker only, but for isResponding(). Times are LinkClock milliseconds.
class UnitImageCheck
{
public:
    static constexpr std::int64_t settleMs = 300;        // changes have settled after this long without one
    static constexpr std::int64_t healWindowMs = 1500;   // differences this soon after a change are lost reports
    static constexpr std::int64_t idleIntervalMs = 3000; // between checks of a settled link
    static constexpr std::int64_t retryMs = 1000;        // an unanswered request is sent again
    static constexpr std::int64_t silenceMs = 2500;      // unanswered this long: not responding
    static constexpr std::int64_t confirmMs = 500;       // an idle difference is taken when seen again
    static constexpr int pushCopies = 2;                 // for a unit that answers without an image

    enum class Action { none, request, push };

    struct Merge
    {
        std::array<bool, px3::unit::controlCount> takeFromUnit {};
        bool anyTaken = false;
        bool push = false;          // the unit lacks some of the host's values
    };

    void start (std::int64_t now, bool unitSendsImage);
    void stop();

    void changed (std::int64_t now);  // a host value sent or a unit report taken
    void hostSent (int index);        // the host's value for index went to the unit
    void wholeStateSent();            // every control: the host's values win until confirmed
    void unitReported (int index);    // the unit reported its value for index

    // What is due now, and when the next thing will be (-1: nothing while stopped).
    Action due (std::int64_t now);
    std::int64_t nextDeadline() const;
    void requested (std::int64_t now);
    void pushed();

    // The unit answered a request; image: its 61 image bytes, or nullptr for an answer without.
    // ours: the image the worker believes the unit holds; stereo: the right channel follows the left.
    Merge answered (std::int64_t now, const juce::uint8* image, const std::vector<juce::uint8>& ours, bool stereo);

    bool isResponding() const noexcept { return responding.load (std::memory_order_acquire); }

private:
    static constexpr std::int64_t never = -1;

    bool running = false;
    bool sendsImage = true;
    bool dirty = false;                 // changes since the last answer that found both sides agreeing
    std::int64_t lastChange = never;
    std::int64_t lastRequest = never;
    std::int64_t firstUnanswered = never;
    std::int64_t confirmAt = never;     // an idle difference waits to be seen again
    std::array<juce::uint8, px3::unit::controlCount> idleDifference {};
    std::array<bool, px3::unit::controlCount> idleDifferent {};
    std::uint64_t hostUnconfirmed = 0;  // a bit per control
    int pushesDue = 0;
    std::atomic<bool> responding { true };
};
