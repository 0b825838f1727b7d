/*
 * Turns each request into one LinkCommand and pushes it onto the queue, whose push wakes the
 * worker. The worker drains the records one at a time through carryOutNext, while isOpening looks
 * into the same queue from other threads.
 */
#include "CommandProcessor.h"

#include "UnitProtocol.h"

#include "parameters/SafeConversions.h"

CommandProcessor::CommandProcessor (std::function<void()> wakeWorker) : queue (std::move (wakeWorker)) {}

void CommandProcessor::openUsb (juce::String serialNumber)
{
    queue.push ({ LinkCommandType::openUsb, 0, 0, std::move (serialNumber) });
}

void CommandProcessor::openNetwork (juce::String serialNumber)
{
    queue.push ({ LinkCommandType::openNetwork, 0, 0, std::move (serialNumber) });
}

void CommandProcessor::closeUsb()
{
    queue.push ({ LinkCommandType::closeUsb, 0, 0, {} });
}

void CommandProcessor::closeNetwork()
{
    queue.push ({ LinkCommandType::closeNetwork, 0, 0, {} });
}

void CommandProcessor::sendState()
{
    queue.push ({ LinkCommandType::sendState, 0, 0, {} });
}

void CommandProcessor::setBrightness (double brightness)
{
    // Keeps the low 8 bits of the truncated value, so 256 gives 0.
    const auto value = (juce::uint8) (px3::truncateToInt ((float) brightness) & 0xff);
    queue.push ({ LinkCommandType::setBrightness, px3::unit::brightnessIndex, value, {} });
}

void CommandProcessor::restorePulledState()
{
    queue.push ({ LinkCommandType::restorePulledState, 0, 0, {} });
}

void CommandProcessor::setNetworkSettings (const NetworkParameters& settings)
{
    // The order of the unit's report: address, mask, gateway, MAC.
    queue.push ({ LinkCommandType::setNetworkSettings, 0, 0,
                  settings.ipAddress + " " + settings.subnetMask + " " + settings.gateway + " " + settings.macAddress });
}

bool CommandProcessor::isOpening() const
{
    return queue.holdsAny ({ LinkCommandType::openUsb, LinkCommandType::openNetwork });
}

// The record is copied out and removed only after carryOut returns, so isOpening still sees an
// open while it is being carried out.
bool CommandProcessor::carryOutNext (const std::function<void (const LinkCommand&)>& carryOut)
{
    if (queue.size() == 0)
        return false;

    carryOut (queue.front());
    queue.popFront();
    return true;
}
