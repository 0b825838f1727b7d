#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Tells the host the steps its switches and mode took when it sent them values between steps (see
// StepReport). Reports go out from the message thread: once a second, and before the host takes a
// state, so that the parameter values a host keeps beside a saved project are the ones the project
// restores. Hosts take states on threads of their own (and on Linux a plug-in runs its own message
// thread until its window opens); such a thread waits a moment for the message thread's report.
class StepReporter : private juce::AsyncUpdater
{
public:
    explicit StepReporter (juce::AudioProcessor& processor);
    ~StepReporter() override;

    // Message thread.
    void report();

    // Any thread but the audio thread.
    void reportBeforeSaving();

private:
    static constexpr int maximumWaitMs = 500;

    void handleAsyncUpdate() override;
    bool anyUnreported() const;

    juce::AudioProcessor& processor;
    juce::WaitableEvent reported;

    JUCE_DECLARE_NON_COPYABLE (StepReporter)
};
