#include "CommandProcessor.h"

#include "parameters/SafeConversions.h"

void CommandProcessor::sendState()
{
    queue.push ({ HidCommandType::sendState, 0, 0.0f, {} });
}

void CommandProcessor::sendBrightness (double brightness)
{
    queue.push ({ HidCommandType::setBrightness, 37, (float) px3::truncateToInt ((float) brightness), {} });
}

void CommandProcessor::sendOpen (juce::String serialNumber)
{
    queue.push ({ HidCommandType::openUsb, 0, 0.0f, std::move (serialNumber) });
}

void CommandProcessor::sendClose()
{
    queue.push ({ HidCommandType::closeUsb, 0, 0.0f, {} });
}

void CommandProcessor::sendOpenNetworkDevice (const juce::String& address)
{
    queue.push ({ HidCommandType::openNetwork, 0, 0.0f, address });
}

bool CommandProcessor::isOpening() const
{
    return queue.holdsAny ({ HidCommandType::openUsb, HidCommandType::openNetwork, HidCommandType::openNetworkBySerial });
}

void CommandProcessor::sendOpenNetworkDeviceSerial (const juce::String& serialNumber)
{
    queue.push ({ HidCommandType::openNetworkBySerial, 0, 0.0f, serialNumber });
}
