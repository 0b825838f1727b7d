#include "NetworkDiscovery.h"

#include "DnsMessage.h"
#include "MdnsQuerySockets.h"

#include "../Utf8.h"

#include <netdb.h>

NetworkDeviceMap NetworkDiscovery::discoveredDevices;

namespace
{
constexpr int receiveWaitMicroseconds = 100;
constexpr int stopTimeoutMs = 2000;

// "address:port" of a datagram's sender, or "address" when the port is 0; empty for anything
// but IPv4 (see velmora_callback).
std::string describeIpv4Sender (const sockaddr_storage& sender)
{
    if (sender.ss_family != AF_INET)
        return {};

    char host[NI_MAXHOST] {}, service[NI_MAXSERV] {};
    if (getnameinfo (reinterpret_cast<const sockaddr*> (&sender), sizeof (sockaddr_in), host, sizeof (host),
                     service, sizeof (service), NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};

    const auto port = reinterpret_cast<const sockaddr_in&> (sender).sin_port;
    auto text = port == 0 ? std::string (host) : std::string (host) + ":" + service;
    return text.substr (0, 63);
}
} // namespace

NetworkDiscovery::NetworkDiscovery (int stepLengthMs)
    : juce::Thread ("Velmora Network Discovery Thread"), stepMs (stepLengthMs)
{
}

NetworkDiscovery::~NetworkDiscovery()
{
    stopDiscovery();
}

void NetworkDiscovery::startDiscovery()
{
    if (running)
        return;

    // A thread that finished its pass idles; a fresh one opens fresh sockets.
    stopThreadWithoutKilling();
    running = true;

    {
        const juce::ScopedLock sl (discoveredDevices.lock);
        for (auto& entry : discoveredDevices.devices)
            entry.second.status = DiscoveryStatus::pending;
    }

    queryInterval = 1;
    progress = 0;
    stepsSinceQuery = 0;

    if (! isThreadRunning())
        startThread();
}

void NetworkDiscovery::stopDiscovery()
{
    stopThreadWithoutKilling();
    discoveredDevices.clear();
    running = false;
}

void NetworkDiscovery::stopThreadWithoutKilling()
{
    // Every wait of the thread ends when it is asked to exit, so it stops within one receive
    // round. It is never killed: a killed thread could leave the shared list's lock held.
    signalThreadShouldExit();
    notify();

    if (! waitForThreadToExit (stopTimeoutMs))
    {
        jassertfalse;
        waitForThreadToExit (-1);
    }
}

//==============================================================================
juce::String NetworkDiscovery::getIpAddress (const juce::String& serialNumber)
{
    const auto devices = discoveredDevices.copy();
    const auto entry = devices.find (serialNumber.toStdString());
    return entry != devices.end() ? juce::String (entry->second.ipAddress) : juce::String();
}

juce::String NetworkDiscovery::getDeviceName (const std::string& ipAddress)
{
    for (const auto& entry : discoveredDevices.copy())
        if (entry.second.ipAddress == ipAddress)
            return entry.first;

    return {};
}

juce::String NetworkDiscovery::getSerialNumber (const juce::String& instanceName)
{
    juce::StringArray parts;
    parts.addTokens (instanceName, "-", "\"");
    return parts.size() == 3 ? parts[2].toUpperCase() : juce::String();
}

//==============================================================================
void NetworkDiscovery::run()
{
    MdnsQuerySockets sockets;
    // The sockets' ports are chosen by the system, so the query asks for unicast answers.
    const auto query = dns::makePtrQuery (serviceType, sockets.localPort() != dns::mdnsPort);

    while (! threadShouldExit())
    {
        if (running)
        {
            if (stepsSinceQuery < queryInterval && progress < passLength)
            {
                ++stepsSinceQuery;
            }
            else if (progress >= passLength)
            {
                endPass();
                wait (stepMs);
                continue;
            }
            else
            {
                sockets.sendQuery (query);
                queryInterval *= 2;
                stepsSinceQuery = 1;
            }

            ++progress;

            sockets.receive (receiveWaitMicroseconds, [this] (const sockaddr_storage& sender, const std::uint8_t* data, std::size_t size)
            {
                handleDatagram (sender, data, size);
            });
        }

        wait (stepMs);
    }
}

void NetworkDiscovery::endPass()
{
    running = false;
    progress = 0;
    stepsSinceQuery = 0;

    const juce::ScopedLock sl (discoveredDevices.lock);
    for (auto& entry : discoveredDevices.devices)
        if (entry.second.status == DiscoveryStatus::pending)
            entry.second.status = DiscoveryStatus::notFound;
}

void NetworkDiscovery::handleDatagram (const sockaddr_storage& sender, const std::uint8_t* message, std::size_t size)
{
    // Any transaction id: answers to queries are accepted as well as announcements.
    dns::forEachRecord (message, size, [&] (const dns::Record& record)
    {
        velmora_callback (sender, message, size, record);
    });
}

void NetworkDiscovery::velmora_callback (const sockaddr_storage& sender, const std::uint8_t* message, std::size_t size,
                                         const dns::Record& record)
{
    // Units are driven over IPv4 only: an answer from any other sender names no address that
    // could be connected, so it is not filed at all (rather than as a unit without an address).
    const auto senderText = describeIpv4Sender (sender);
    if (senderText.empty() || record.type != dns::typePtr)
        return;

    std::string target;
    auto offset = record.dataOffset;
    if (! dns::readName (message, size, offset, target) || offset > record.dataOffset + record.dataLength)
        return;

    if (record.ownerName != serviceType)
        return;

    const auto instanceName = target.substr (0, target.find ('.'));
    if (! px3::isWellFormedUtf8 (instanceName.data(), instanceName.size()))
        return; // a name no unit gives itself, and no text a serial number could be made of

    const auto address = senderText.substr (0, senderText.find (':'));
    const auto serial = getSerialNumber (juce::String::fromUTF8 (instanceName.data(), (int) instanceName.size())).toStdString();

    const juce::ScopedLock sl (discoveredDevices.lock);
    auto& device = discoveredDevices.devices[serial];
    device.ipAddress = address;
    device.serialNumber = serial;
    device.status = DiscoveryStatus::found;
}
