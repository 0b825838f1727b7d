/*
 * Carries the network side of the link between two threads. Message-thread calls either queue
 * records on the command processor or read the connection and discovery state, while the
 * worker-only calls pass straight to the UDP connection. Opening a unit queues the open and then a
 * whole-state send. Found units come from NetworkDiscovery's static table, keyed by serial number:
 * getNetworkDevices copies it out, and the address and name lookups search it.
 */
#include "NetworkController.h"

NetworkController::NetworkController (CommandProcessor& processor, int discoveryStepMs)
    : discovery (discoveryStepMs), commandProcessor (&processor)
{
}

void NetworkController::sendAdvancedNetworkSettings (const juce::String& ipAddress, const juce::String& macAddress,
                                                     const juce::String& subnetMask, const juce::String& gateway)
{
    // The order on the wire: address, mask, gateway, MAC.
    commandProcessor->queue.push ({ HidCommandType::setNetworkSettings, 0, 0.0f,
                                    ipAddress + " " + subnetMask + " " + gateway + " " + macAddress });
}

void NetworkController::openNetworkDevice (const juce::String& address)
{
    // Queued in this order, so the state send comes after the open.
    commandProcessor->sendOpenNetworkDevice (address);
    commandProcessor->sendState();
}

void NetworkController::sendCloseNetworkDevice()
{
    commandProcessor->queue.push ({ HidCommandType::closeNetwork, 0, 0.0f, {} });
}

bool NetworkController::isNetworkConnected()
{
    // A connection that is still being set up counts as not connected.
    return connection.getConnectionState() == DatagramNetworkConnection::connected;
}

juce::String NetworkController::getServerIpAddress()
{
    return connection.getServerAddress();
}

juce::String NetworkController::getServerDeviceName()
{
    // Unlike getServersSerialNumber below, the lookup runs even when there is no server address.
    return NetworkDiscovery::getDeviceName (connection.getServerAddress().toStdString());
}

size_t NetworkController::getNetworkDevices (std::map<std::string, NetworkDevice>& devices)
{
    // Replaces the caller's map whole, so entries it held before are dropped, and returns the
    // number of units found.
    devices = NetworkDiscovery::discoveredDevices.copy();
    return devices.size();
}

int NetworkController::getConnectionState()
{
    return connection.getConnectionState();
}

void NetworkController::enableDiscovery (bool enable)
{
    // Sets the enabled flag and starts or stops discovery, whereas startDiscovery and
    // stopDiscovery below leave the flag as it is.
    if (enable)
    {
        discovery.enabled = true;
        discovery.startDiscovery();
    }
    else
    {
        discovery.enabled = false;
        discovery.stopDiscovery();
    }
}

bool NetworkController::isDiscoveryEnabled()
{
    return discovery.enabled;
}

juce::String NetworkController::getIpAddress (const juce::String& serialNumber)
{
    return NetworkDiscovery::getIpAddress (serialNumber);
}

bool NetworkController::isDiscoveryRunning()
{
    return discovery.running;
}

void NetworkController::openNetworkDeviceByName (const juce::String& name)
{
    const auto address = getIpAddress (name);
    // A serial number that discovery has not found has no address, so nothing is queued.
    if (address.isEmpty())
        return;

    commandProcessor->sendOpenNetworkDevice (address);
    commandProcessor->sendState();
}

double NetworkController::getDiscoveryProgress()
{
    // A fraction of the pass: progress 3 with passLength 12 gives 0.25.
    return (double) discovery.progress / (double) discovery.passLength;
}

void NetworkController::startDiscovery()
{
    discovery.startDiscovery();
}

void NetworkController::stopDiscovery()
{
    discovery.stopDiscovery();
}

juce::String NetworkController::getServersSerialNumber()
{
    // Discovery files units under their serial numbers, so the key of the entry with the
    // connected unit's address is its serial number.
    const auto address = connection.getServerAddress();
    return address.isEmpty() ? juce::String() : NetworkDiscovery::getDeviceName (address.toStdString());
}

//==============================================================================
bool NetworkController::connect (const juce::String& address, std::vector<juce::uint8>& state,
                                 WorkerSignal& signal, const std::function<bool()>& shouldStop)
{
    return connection.connect (address, state, signal, shouldStop);
}

bool NetworkController::isListening() const
{
    return connection.isListening();
}

int NetworkController::getSocketHandle() const
{
    return connection.getSocketHandle();
}

int NetworkController::readDatagram (std::vector<juce::uint8>& buffer)
{
    return connection.readDatagram (buffer);
}

void NetworkController::sendParameter (juce::uint8 index, juce::uint8 value)
{
    // A control change goes out as one two-byte datagram, the unit's index and then its value,
    // such as {5, 200}.
    const juce::uint8 datagram[] { index, value };
    connection.send (datagram, (int) sizeof (datagram));
}

void NetworkController::sendStateImage (const std::vector<juce::uint8>& image)
{
    // The whole image goes out as a single datagram of image.size() bytes.
    connection.send (image.data(), (int) image.size());
}

void NetworkController::sendVersionRequest()
{
    connection.sendVersionRequest();
}

void NetworkController::disconnect()
{
    connection.disconnect();
}
