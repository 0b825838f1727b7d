#pragma once

#include "hardware/LockedValue.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class WorkerSignal;

// The UDP link to one unit on port 5000. Its socket and all its traffic belong to the hardware
// worker; the server address is also read on the message thread, under its lock.
//
// Only the unit takes part: a datagram from any other sender is read and dropped, and the answer
// to a connection request counts only when it comes from the address that was asked.
class DatagramNetworkConnection
{
public:
    static constexpr int handshakeTimeoutMs = 10000;

    enum class ConnectionState { disconnected, connecting, connected };

    // How a connection request ended: no answer (or another one), an answer without the unit's
    // image, or the full answer.
    enum class Handshake { failed, withoutImage, withImage };

    DatagramNetworkConnection();
    ~DatagramNetworkConnection();

    // Asks the unit at address for a connection and waits for its answer (up to about 10 s,
    // ending early when shouldStop returns true; signal wakes the wait). On the answer with the
    // image fills state bytes 0..60 with it; otherwise leaves state untouched.
    Handshake connect (const juce::String& address, std::vector<juce::uint8>& state,
                  WorkerSignal& signal, const std::function<bool()>& shouldStop);

    void disconnect(); // the socket shut down, no address, state disconnected; sends nothing

    bool isListening() const; // a socket that can be polled
    int getSocketHandle() const;

    // One datagram from the unit without waiting, at most buffer.size() - 1 bytes; 0 when none
    // (or when one from another sender was dropped), -1 without a socket.
    int readDatagram (std::vector<juce::uint8>& buffer);

    void send (const juce::uint8* data, int size); // to the unit; the result is ignored
    void sendVersionRequest();
    void sendImageRequest(); // a connection request again: a connected unit answers with its image

    juce::String getServerAddress() const; // any thread
    ConnectionState getConnectionState() const { return connectionState; } // any thread

private:
    std::unique_ptr<juce::DatagramSocket> socket;
    LockedValue<juce::String> serverAddress;
    std::atomic<ConnectionState> connectionState { ConnectionState::disconnected };

    JUCE_DECLARE_NON_COPYABLE (DatagramNetworkConnection)
};
