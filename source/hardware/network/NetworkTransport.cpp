/*
 * Carries the unit link over UDP. open resolves a serial number to an address through discovery,
 * performs the handshake and asks for the firmware version. receive reads one datagram per call
 * and stamps it. Datagrams that start with controlMarker are also interpreted here: a version
 * answer updates the locked version, a disconnect notice closes the connection and tells the
 * listener, and an image answer goes to the listener. Every datagram, control or not, is still
 * returned to the caller with its count.
 */
#include "NetworkTransport.h"

#include "hardware/UnitProtocol.h"

#include "devices/discovery/NetworkDiscovery.h"

using namespace px3::unit::network;

NetworkTransport::NetworkTransport (Listener& listenerToUse, std::function<std::uint64_t()> stamp, WorkerSignal& signal)
    : listener (listenerToUse), stampNow (std::move (stamp)), workerSignal (signal)
{
}

bool NetworkTransport::isOpen() const
{
    return connection.getConnectionState() == DatagramNetworkConnection::ConnectionState::connected;
}

FirmwareVersion NetworkTransport::getFirmwareVersion() const
{
    return version.get();
}

juce::String NetworkTransport::getServerAddress() const
{
    return connection.getServerAddress();
}

UnitTransport::Opened NetworkTransport::open (const juce::String& serialNumber, std::vector<juce::uint8>& image,
                                              const std::function<bool()>& shouldStop)
{
    // Resolved here, on the worker, when the open is carried out: the unit may have moved since
    // it was asked for.
    const auto address = NetworkDiscovery::getIpAddress (serialNumber);
    // An unknown serial is reported as unknownUnit rather than failed, so the caller can tell a
    // missing entry from a unit that did not answer.
    if (address.isEmpty())
        return Opened::unknownUnit;

    const auto handshake = connection.connect (address, image, workerSignal, shouldStop);
    // The version is cleared after the request is sent. Its answer can only be read by a later
    // receive on this same worker, so clearing here cannot lose it.
    connection.sendVersionRequest();
    version.set ({});

    switch (handshake)
    {
        case DatagramNetworkConnection::Handshake::failed: return Opened::failed;
        case DatagramNetworkConnection::Handshake::withoutImage: return Opened::withoutImage;
        case DatagramNetworkConnection::Handshake::withImage: return Opened::withImage;
    }

    // Reached only if the handshake holds a value outside its three enumerators.
    return Opened::failed;
}

void NetworkTransport::close()
{
    connection.disconnect();
}

void NetworkTransport::sendControls (const std::vector<int>& changed, const std::vector<juce::uint8>& image)
{
    for (const auto index : changed)
        sendParameter ((juce::uint8) index, image[(size_t) index]);
}

void NetworkTransport::sendState (const std::vector<juce::uint8>& image)
{
    connection.send (image.data(), (int) image.size());
}

void NetworkTransport::sendHardwareValue (juce::uint8 index, juce::uint8 value)
{
    sendParameter (index, value);
}

void NetworkTransport::sendPresence()
{
    for (const auto index : px3::unit::networkPresenceIndices)
        sendParameter (index, px3::unit::networkPresenceValue);
}

int NetworkTransport::receive (std::vector<juce::uint8>& buffer, std::uint64_t& stamp)
{
    // Read while a socket is bound, connected or not, so that nothing piles up in it.
    if (! connection.isListening())
        return 0;

    const auto count = connection.readDatagram (buffer);
    stamp = stampNow();

    // The count of at least 2 guarantees buffer[1] exists before the second byte is inspected.
    if (count >= 2 && buffer[0] == controlMarker)
        takeControlMessage (buffer, count);

    return juce::jmax (0, count);
}

void NetworkTransport::takeControlMessage (const std::vector<juce::uint8>& message, int count)
{
    // A version answer must have exactly versionAnswerSize bytes; its bytes 2 to 4 become the
    // version.
    if (count == versionAnswerSize && message[1] == versionRequest)
    {
        version.set ({ message[2], message[3], message[4] });
    }
    else if (count == 2 && message[1] == disconnectNotice)
    {
        // The connection is closed before the listener is told, so unitLeft sees a transport that
        // is already closed.
        connection.disconnect();
        listener.unitLeft();
    }
    else if (message[1] == connectRequest && isOpen())
    {
        if (count == imageAnswerSize)
            listener.imageAnswered (message.data() + 2);
        else if (count == 2)
            listener.imageAnswered (nullptr);
    }
}

void NetworkTransport::requestImage()
{
    connection.sendImageRequest();
}

int NetworkTransport::getSocketHandle() const
{
    return connection.isListening() ? connection.getSocketHandle() : -1;
}

void NetworkTransport::sendParameter (juce::uint8 index, juce::uint8 value)
{
    const juce::uint8 datagram[] { index, value };
    connection.send (datagram, (int) sizeof (datagram));
}
