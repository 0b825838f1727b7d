#pragma once

#include "hardware/IRemoteControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>
#include <vector>

// Two complete settings of the unit, A and B (both channels and the mode), for comparing them by
// ear. The live parameters are the active setting; the other one is kept here and saved with the
// project as a "COMPARE" element after everything else, so that a version without it, which finds
// its parameters by id among the root's children, still restores the project as it always did.
// Listeners hear about a change of the active slot on the message thread.
class CompareSlots : public juce::ChangeBroadcaster
{
public:
    explicit CompareSlots (juce::AudioProcessorValueTreeState& state);

    // Whether B is the live setting. Any thread.
    bool isBActive() const;

    // The other slot becomes a copy of the live setting. Message thread.
    void copyToOther();

    // The other slot becomes the live setting: each parameter that differs changes inside a
    // gesture of its own (the mode first), so the host records the switch, and `unit` then gets
    // the whole setting as one state. Message thread.
    void switchSlots (IRemoteControl& unit);

    // True while a switch sets the parameters, whose values then reach the unit as one state, not
    // one by one. Any thread; no lock.
    bool isSwitching() const noexcept { return switching.load (std::memory_order_acquire); }

    // Appends the "COMPARE" element: the active slot and the other slot's values. Not the audio thread.
    void appendTo (juce::XmlElement& root) const;

    // Takes the slots from a restored project, after its parameters were restored. Without a valid
    // "COMPARE" element (an older project, a damaged one) A is live and B a copy of it. Not the
    // audio thread.
    void restoreFrom (const juce::XmlElement& root);

    static inline const juce::String elementName { "COMPARE" };

private:
    struct Slots
    {
        std::vector<float> other; // normalised, in the order of `parameters`
        bool bActive = false;
    };

    std::vector<float> liveValues() const;
    std::optional<Slots> readSlots (const juce::XmlElement& element) const;

    std::vector<juce::RangedAudioParameter*> parameters; // every host parameter, the mode first
    juce::CriticalSection lock;
    Slots slots;
    std::atomic<bool> switching { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareSlots)
};
