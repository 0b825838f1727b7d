#pragma once

#include "CommandQueue.h"
#include "HardwareParameters.h"

// The one way to ask the hardware worker for something: each request appends exactly one record
// to the worker's queue and returns at once, and the worker carries the records out in order.
// Requests and isOpening() are safe from any thread; carryOutNext() is the worker's.
class CommandProcessor
{
public:
    explicit CommandProcessor (std::function<void()> wakeWorker = {});

    void openUsb (juce::String serialNumber);
    void openNetwork (juce::String serialNumber);
    void closeUsb();
    void closeNetwork();
    void sendState();
    void setBrightness (double brightness); // the unit's 0..255, truncated
    void restorePulledState();
    void setNetworkSettings (const NetworkParameters& settings); // each may be "Automatic"

    // Whether an open is queued or being carried out: the link reports it open only afterwards.
    bool isOpening() const;

    // Hands the oldest record to carryOut and removes it once carryOut has returned; false when
    // there is none.
    bool carryOutNext (const std::function<void (const LinkCommand&)>& carryOut);

private:
    CommandQueue queue;
};
