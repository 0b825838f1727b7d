#pragma once

#include "DatagramNetworkConnection.h"

#include "hardware/LockedValue.h"
#include "hardware/UnitTransport.h"

class WorkerSignal;

// The network side of the hardware link: the UDP connection to the unit that discovery filed
// under a serial number. It answers the unit's control datagrams itself (its version, its
// leaving, its image) and hands on its control changes like any transport. Hardware worker only,
// but for the queries marked otherwise.
class NetworkTransport : public UnitTransport
{
public:
    // What the unit's control datagrams tell the worker beyond its version; called on the worker.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void unitLeft() = 0; // it said it goes away: the transport has closed
        // The answer to an image request while connected: the unit's 61 image bytes, or nullptr
        // for an answer without them.
        virtual void imageAnswered (const juce::uint8* image) = 0;
    };

    // stamp: the clock of the host's pending values; signal: what the worker waits on, woken to
    // stop a handshake.
    NetworkTransport (Listener& listener, std::function<std::uint64_t()> stamp, WorkerSignal& signal);

    bool isOpen() const override; // connected
    FirmwareVersion getFirmwareVersion() const override;
    juce::String getServerAddress() const; // any thread; empty when there is none

    // Connects the unit at the address discovery has for the serial number (up to about 10 s),
    // and asks for its version, which arrives later as a datagram; the version is asked for
    // whether or not the unit answered.
    Opened open (const juce::String& serialNumber, std::vector<juce::uint8>& image,
                 const std::function<bool()>& shouldStop) override;
    void close() override;

    void sendControls (const std::vector<int>& changed, const std::vector<juce::uint8>& image) override;
    void sendState (const std::vector<juce::uint8>& image) override;
    void sendHardwareValue (juce::uint8 index, juce::uint8 value) override;
    void sendPresence() override;
    void sendNetworkSettings (const juce::String&) override {} // a unit takes them over USB only
    int receive (std::vector<juce::uint8>& buffer, std::uint64_t& stamp) override;

    void requestImage(); // a connection request again: a connected unit answers with its image
    int getSocketHandle() const; // to wait on; -1 without a bound socket

private:
    void takeControlMessage (const std::vector<juce::uint8>& message, int count);
    void sendParameter (juce::uint8 index, juce::uint8 value);

    Listener& listener;
    const std::function<std::uint64_t()> stampNow;
    WorkerSignal& workerSignal;
    DatagramNetworkConnection connection;
    LockedValue<FirmwareVersion> version;
};
