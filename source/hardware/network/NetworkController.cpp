/*
 * Serves two sides over one DatagramNetworkConnection and one NetworkDiscovery: the message thread
 * through NetworkControl, and the hardware worker through UnitTransport and the worker-only
 * methods. Message-thread operations that change a connection never touch the socket; they go to
 * the CommandProcessor, either as queue records or through its send helpers. Message-thread
 * queries read the connection's atomic state and locked server address, or discovery's device map.
 * Worker calls forward to the connection. A single control travels as a two-byte datagram of index
 * and value, and the whole image travels as one datagram.
 */
#include "NetworkController.h"

NetworkController::NetworkController (CommandProcessor& processor, std::function<std::uint64_t()> stamp, int discoveryStepMs)
    : discovery (discoveryStepMs), commandProcessor (&processor), stampNow (std::move (stamp))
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
    // Both requests go through the command processor in this order: the open request first, then
    // the state.
    commandProcessor->sendOpenNetworkDevice (address);
    commandProcessor->sendState();
}

void NetworkController::sendCloseNetworkDevice()
{
    commandProcessor->queue.push ({ HidCommandType::closeNetwork, 0, 0.0f, {} });
}

bool NetworkController::isNetworkConnected()
{
    return connection.getConnectionState() == DatagramNetworkConnection::connected;
}

juce::String NetworkController::getServerIpAddress()
{
    return connection.getServerAddress();
}

juce::String NetworkController::getServerDeviceName()
{
    // The connected unit's address is used to look up the device name; unlike
    // getServersSerialNumber, an empty address is passed on without a check.
    return NetworkDiscovery::getDeviceName (connection.getServerAddress().toStdString());
}

size_t NetworkController::getNetworkDevices (std::map<std::string, NetworkDevice>& devices)
{
    // The caller's map is replaced wholesale by a copy of discovery's map, so a result of 0 leaves
    // it empty.
    devices = NetworkDiscovery::discoveredDevices.copy();
    return devices.size();
}

int NetworkController::getConnectionState()
{
    return connection.getConnectionState();
}

void NetworkController::enableDiscovery (bool enable)
{
    // The enabled flag records the user's choice and is what isDiscoveryEnabled reports, while
    // isDiscoveryRunning reports the thread; startDiscovery and stopDiscovery alone leave the flag
    // as it is.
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
    // An unknown serial number gives an empty address, and then nothing is queued.
    const auto address = getIpAddress (name);
    if (address.isEmpty())
        return;

    commandProcessor->sendOpenNetworkDevice (address);
    commandProcessor->sendState();
}

double NetworkController::getDiscoveryProgress()
{
    // The position in the current pass over its length: for example, progress 3 of passLength 10
    // gives 0.3.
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

void NetworkController::setDiscoveryInterest (NetworkDiscovery::Interest interest)
{
    discovery.setInterest (interest);
}

juce::String NetworkController::getServersSerialNumber()
{
    // Discovery files units under their serial numbers, so the key of the entry with the
    // connected unit's address is its serial number.
    const auto address = connection.getServerAddress();
    return address.isEmpty() ? juce::String() : NetworkDiscovery::getDeviceName (address.toStdString());
}

//==============================================================================
DatagramNetworkConnection::Handshake NetworkController::connect (const juce::String& address, std::vector<juce::uint8>& state,
                                                                 WorkerSignal& signal, const std::function<bool()>& shouldStop)
{
    return connection.connect (address, state, signal, shouldStop);
}

int NetworkController::getSocketHandle() const
{
    // -1 whenever no socket is bound, so the worker never waits on a handle that no longer exists.
    return connection.isListening() ? connection.getSocketHandle() : -1;
}

bool NetworkController::isOpen() const
{
    return connection.getConnectionState() == DatagramNetworkConnection::connected;
}

void NetworkController::sendControls (const std::vector<int>& changed, const std::vector<juce::uint8>& image)
{
    // Each changed index goes out as its own datagram carrying the image's value at that index;
    // every index must lie inside the image.
    for (const auto index : changed)
        sendParameter ((juce::uint8) index, image[(size_t) index]);
}

void NetworkController::sendState (const std::vector<juce::uint8>& image)
{
    connection.send (image.data(), (int) image.size());
}

void NetworkController::sendHardwareValue (juce::uint8 index, juce::uint8 value)
{
    sendParameter (index, value);
}

void NetworkController::sendPresence()
{
    sendParameter (39, 0);
    sendParameter (41, 0);
}

int NetworkController::receive (std::vector<juce::uint8>& buffer, std::uint64_t& stamp)
{
    // Read while a socket is bound, connected or not, so that nothing piles up in it.
    if (! connection.isListening())
        return 0;

    // readDatagram gives -1 without a socket; jmax turns that into 0, so callers only ever see
    // counts of 0 or more. The stamp is taken even when nothing was read.
    const auto count = connection.readDatagram (buffer);
    stamp = stampNow();
    return juce::jmax (0, count);
}

void NetworkController::sendParameter (juce::uint8 index, juce::uint8 value)
{
    // The wire form of one control: its index byte followed by its value byte.
    const juce::uint8 datagram[] { index, value };
    connection.send (datagram, (int) sizeof (datagram));
}

void NetworkController::sendVersionRequest()
{
    connection.sendVersionRequest();
}

void NetworkController::sendImageRequest()
{
    connection.sendImageRequest();
}

void NetworkController::disconnect()
{
    connection.disconnect();
}
