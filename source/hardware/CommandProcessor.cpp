#include "CommandProcessor.h"

#include "UnitProtocol.h"

#include "parameters/SafeConversions.h"

CommandProcessor::CommandProcessor (std::function<void()> wakeWorker) : queue (std::move (wakeWorker)) {}

void CommandProcessor::openUsb (juce::String serialNumber)
{
    queue.push ({ HidCommandType::openUsb, 0, 0, std::move (serialNumber) });
}

void CommandProcessor::openNetwork (juce::String serialNumber)
{
    queue.push ({ HidCommandType::openNetwork, 0, 0, std::move (serialNumber) });
}

void CommandProcessor::closeUsb()
{
    queue.push ({ HidCommandType::closeUsb, 0, 0, {} });
}

void CommandProcessor::closeNetwork()
{
    queue.push ({ HidCommandType::closeNetwork, 0, 0, {} });
}

void CommandProcessor::sendState()
{
    queue.push ({ HidCommandType::sendState, 0, 0, {} });
}

void CommandProcessor::setBrightness (double brightness)
{
    const auto value = (juce::uint8) (px3::truncateToInt ((float) brightness) & 0xff);
    queue.push ({ HidCommandType::setBrightness, px3::unit::brightnessIndex, value, {} });
}

void CommandProcessor::restorePulledState()
{
    queue.push ({ HidCommandType::restorePulledState, 0, 0, {} });
}

void CommandProcessor::setNetworkSettings (const NetworkParameters& settings)
{
    // The order of the unit's report: address, mask, gateway, MAC.
    queue.push ({ HidCommandType::setNetworkSettings, 0, 0,
                  settings.ipAddress + " " + settings.subnetMask + " " + settings.gateway + " " + settings.macAddress });
}

bool CommandProcessor::isOpening() const
{
    return queue.holdsAny ({ HidCommandType::openUsb, HidCommandType::openNetwork });
}

bool CommandProcessor::carryOutNext (const std::function<void (const HidCommand&)>& carryOut)
{
    if (queue.size() == 0)
        return false;

    carryOut (queue.front());
    queue.popFront();
    return true;
}
