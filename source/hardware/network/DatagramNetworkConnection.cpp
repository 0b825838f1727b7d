/*
 * Talks to one unit over UDP on the unit's port. connect sends a connect request and waits for the
 * unit's answer, which carries its settings image, until a deadline passes or shouldStop says to
 * give up. After that, reads accept only datagrams from the address kept in serverAddress, and
 * sends go only to that address. getSocketHandle lets a WorkerSignal sleep on the socket.
 */
#include "DatagramNetworkConnection.h"

#include "hardware/UnitProtocol.h"
#include "platform/WorkerSignal.h"

using namespace px3::unit::network;

DatagramNetworkConnection::DatagramNetworkConnection()
    : socket (std::make_unique<juce::DatagramSocket> (false))
{
}

DatagramNetworkConnection::~DatagramNetworkConnection()
{
    disconnect();
    socket.reset();
}

DatagramNetworkConnection::Handshake DatagramNetworkConnection::connect (const juce::String& address, std::vector<juce::uint8>& state,
                                         WorkerSignal& signal, const std::function<bool()>& shouldStop)
{
    connectionState = ConnectionState::connecting;
    // disconnect shuts the previous socket down, so each connect starts from a new one.
    socket = std::make_unique<juce::DatagramSocket> (false);
    serverAddress.set (address);

    const juce::uint8 request[] { controlMarker, connectRequest };

    // Port 0 binds any free local port. A bad handle, a failed bind or a failed write ends the
    // attempt before any waiting.
    if (socket->getRawSocketHandle() < 0 || ! socket->bindToPort (0)
        || socket->write (address, port, request, (int) sizeof (request)) <= 0)
    {
        connectionState = ConnectionState::disconnected;
        return Handshake::failed;
    }

    std::vector<juce::uint8> answer ((size_t) imageAnswerSize, 0);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) handshakeTimeoutMs;

    while (! shouldStop())
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            break;

        // A false return means a wake() or the timeout. The loop then checks shouldStop and the
        // deadline again, so a stopping engine cuts the handshake short.
        if (! signal.waitForReadable (socket->getRawSocketHandle(), (int) (deadline - now)))
            continue;

        juce::String sender;
        int senderPort = 0;
        // Cleared before each read, so a short datagram leaves no bytes of an earlier one.
        std::fill (answer.begin(), answer.end(), 0);
        const auto n = socket->read (answer.data(), imageAnswerSize, false, sender, senderPort);

        if (n <= 0 || sender != address)
            continue; // nothing, or someone else: keep waiting for the unit

        if (n >= 2 && answer[0] == controlMarker && answer[1] == connectRequest)
        {
            connectionState = ConnectionState::connected;

            // The unit counts as connected even without a usable image. Only an exact 63-byte
            // answer, with state holding at least 61 bytes, is copied: answer bytes 2..62 become
            // state bytes 0..60.
            if (n != imageAnswerSize || state.size() < px3::unit::imageBytesRead)
                return Handshake::withoutImage;

            std::copy (answer.begin() + 2, answer.end(), state.begin());
            return Handshake::withImage;
        }

        // Any other datagram from the unit ends the handshake as failed.
        break; // the unit answered something else
    }

    connectionState = ConnectionState::disconnected;
    return Handshake::failed;
}

void DatagramNetworkConnection::disconnect()
{
    if (socket != nullptr)
        socket->shutdown();

    serverAddress.set ({});
    connectionState = ConnectionState::disconnected;
}

bool DatagramNetworkConnection::isListening() const
{
    return socket != nullptr && socket->getBoundPort() != -1;
}

int DatagramNetworkConnection::getSocketHandle() const
{
    return socket != nullptr ? socket->getRawSocketHandle() : -1;
}

int DatagramNetworkConnection::readDatagram (std::vector<juce::uint8>& buffer)
{
    if (socket == nullptr || buffer.size() < 2)
        return -1;

    juce::String sender;
    int senderPort = 0;
    // The read does not block, and it takes at most buffer.size() - 1 bytes, which is 63 for a
    // 64-byte buffer.
    const auto n = socket->read (buffer.data(), (int) buffer.size() - 1, false, sender, senderPort);

    // A datagram from another sender counts as nothing read.
    if (n > 0 && sender != serverAddress.get())
        return 0;

    return n;
}

void DatagramNetworkConnection::send (const juce::uint8* data, int size)
{
    if (socket == nullptr)
        return;

    // Before connect or after disconnect the address is empty, so nothing is sent.
    const auto address = serverAddress.get();
    if (address.isNotEmpty())
        socket->write (address, port, data, size);
}

void DatagramNetworkConnection::sendVersionRequest()
{
    const juce::uint8 request[] { controlMarker, versionRequest };
    send (request, (int) sizeof (request));
}

void DatagramNetworkConnection::sendImageRequest()
{
    // An image request is the same connect request, and the unit answers it with its image.
    const juce::uint8 request[] { controlMarker, connectRequest };
    send (request, (int) sizeof (request));
}

juce::String DatagramNetworkConnection::getServerAddress() const
{
    return serverAddress.get();
}
