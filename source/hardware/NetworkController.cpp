#include "NetworkController.h"

NetworkController::NetworkController (CommandProcessor& processor) : commandProcessor (&processor) {}

void NetworkController::sendAdvancedNetworkSettings (const juce::String& ipAddress, const juce::String& macAddress,
                                                     const juce::String& subnetMask, const juce::String& gateway)
{
    // The order on the wire: address, mask, gateway, MAC.
    commandProcessor->queue.push ({ HidCommandType::setNetworkSettings, 0, 0.0f,
                                    ipAddress + " " + subnetMask + " " + gateway + " " + macAddress });
}

void NetworkController::openNetworkDevice (const juce::String& address)
{
    commandProcessor->sendOpenNetworkDevice (address);
    commandProcessor->sendState();
}

void NetworkController::sendCloseNetworkDevice()
{
    commandProcessor->queue.push ({ HidCommandType::closeNetwork, 0, 0.0f, {} });
}

bool NetworkController::isNetworkConnected()
{
    return connectionState == 2;
}

juce::String NetworkController::getServerIpAddress()
{
    const juce::ScopedLock sl (serverAddressLock);
    return serverAddress;
}

int NetworkController::getConnectionState()
{
    return connectionState;
}

bool NetworkController::isListening() const
{
    return false;
}

int NetworkController::readDatagram (std::vector<juce::uint8>&)
{
    return -1;
}

void NetworkController::sendParameter (juce::uint8, juce::uint8) {}

void NetworkController::sendStateImage (const std::vector<juce::uint8>&) {}

void NetworkController::disconnect()
{
    {
        const juce::ScopedLock sl (serverAddressLock);
        serverAddress.clear();
    }
    connectionState = 0;
}

juce::String NetworkController::getServersSerialNumber()
{
    return {};
}
