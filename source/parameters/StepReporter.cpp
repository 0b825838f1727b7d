/*
 * Delivers StepReport notices on the message thread for every processor parameter that carries the
 * mixin. Called off the message thread, reportBeforeSaving triggers an async update and blocks
 * until handleAsyncUpdate has reported and signalled, or until maximumWaitMs has passed.
 */
#include "StepReporter.h"

#include "MessageThreadHold.h"
#include "SteppedParameters.h"

StepReporter::StepReporter (juce::AudioProcessor& processorToReport) : processor (processorToReport) {}

StepReporter::~StepReporter()
{
    // Off the message thread a report could be running there right now.
    px3::whileMessageThreadIsHeld ([this] { cancelPendingUpdate(); });
}

void StepReporter::report()
{
    for (auto* parameter : processor.getParameters())
        if (auto* stepped = dynamic_cast<StepReport*> (parameter))
            stepped->reportToHost();
}

void StepReporter::reportBeforeSaving()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;

    if (messageManager->isThisTheMessageThread())
    {
        report();
        return;
    }

    // While this thread holds the message thread, no report can run there.
    if (messageManager->currentThreadHasLockedMessageManager() || ! anyUnreported())
        return;

    // Reset before triggering, so that a signal left over from an earlier report cannot end this
    // wait early. After 500 ms the caller goes on without the report.
    reported.reset();
    triggerAsyncUpdate();
    reported.wait (maximumWaitMs);
}

void StepReporter::handleAsyncUpdate()
{
    report();
    reported.signal();
}

bool StepReporter::anyUnreported() const
{
    // Only parameters that derive from StepReport are checked. Any one that is still marked is
    // enough.
    for (auto* parameter : processor.getParameters())
        if (auto* stepped = dynamic_cast<const StepReport*> (parameter); stepped != nullptr && stepped->isUnreported())
            return true;

    return false;
}
