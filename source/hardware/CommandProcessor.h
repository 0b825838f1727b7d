#pragma once

#include "CommandQueue.h"

// The front door of the hardware link: turns requests into records on the worker's queue.
// Every operation appends exactly one record and returns at once; safe from any thread.
class CommandProcessor
{
public:
    CommandProcessor() = default;
    explicit CommandProcessor (std::function<void()> wakeWorker) : queue (std::move (wakeWorker)) {}

    void sendState();
    void sendBrightness (double brightness);
    void sendOpen (juce::String serialNumber);
    void sendClose();
    void sendOpenNetworkDevice (const juce::String& address);
    void sendOpenNetworkDeviceSerial (const juce::String& serialNumber);

    // Whether an open is queued or being carried out: the link reports it open only afterwards.
    bool isOpening() const;

    CommandQueue queue;
};
