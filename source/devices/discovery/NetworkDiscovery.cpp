/*
 * Runs a thread that queries the local networks for units and files each answer in the
 * process-wide discoveredDevices map. The message thread calls startDiscovery, stopDiscovery and
 * setInterest. These set atomic flags and wake the thread through signal. Each round, run reads
 * those flags, keeps the sockets and the query timers, sends at most one query, and sleeps until
 * the next deadline or a datagram. Datagrams go through handleDatagram to velmora_callback, which
 * updates entries under the map's lock.
 */
#include "NetworkDiscovery.h"

#include "DnsMessage.h"
#include "MdnsSockets.h"

#include "state/Utf8.h"

// One map serves every instance in the process, so a pass started by one instance fills the list
// that the others read.
NetworkDeviceMap NetworkDiscovery::discoveredDevices;

namespace
{
constexpr int stopTimeoutMs = 2000;

std::int64_t nowMs()
{
    return (std::int64_t) juce::Time::getMillisecondCounterHiRes();
}

// The dotted form of an IPv4 address, as units are filed and connected by it.
std::string dottedAddress (std::uint32_t address)
{
    return std::to_string (address >> 24) + "." + std::to_string ((address >> 16) & 0xff) + "."
         + std::to_string ((address >> 8) & 0xff) + "." + std::to_string (address & 0xff);
}
} // namespace

NetworkDiscovery::NetworkDiscovery (int stepLengthMs)
    : juce::Thread ("Velmora Network Discovery Thread"), stepMs (stepLengthMs)
{
}

NetworkDiscovery::~NetworkDiscovery()
{
    // The thread reads this object's members, which are destroyed after this body, so it is
    // stopped here first.
    stopDiscovery();
}

void NetworkDiscovery::startDiscovery()
{
    if (running)
        return;

    {
        const juce::ScopedLock sl (discoveredDevices.lock);
        // Every known unit becomes pending, so any unit not heard again during the pass turns
        // notFound in endPass.
        for (auto& entry : discoveredDevices.devices)
            entry.second.status = DiscoveryStatus::pending;
        discoveredDevices.notifyObservers();
    }

    progress = 0;
    running = true;
    passRequested = true;
    startThreadIfNeeded();
}

void NetworkDiscovery::stopDiscovery()
{
    stopThreadWithoutKilling();
    running = false;
    progress = 0;
}

void NetworkDiscovery::setInterest (Interest newInterest)
{
    const auto before = interest.exchange (newInterest);
    if (before == newInterest)
        return;

    if (newInterest == Interest::seek)
        seekingAnew = true;

    // Otherwise a running thread is only woken, so that it sees the lowered interest; with no
    // interest and no pass, it drops its sockets and sleeps.
    if (enabled && newInterest != Interest::none)
        startThreadIfNeeded();
    else
        signal.wake();
}

void NetworkDiscovery::startThreadIfNeeded()
{
    if (isThreadRunning())
        signal.wake();
    else
        startThread();
}

void NetworkDiscovery::stopThreadWithoutKilling()
{
    // Every wait of the thread ends when it is woken, so it stops within one receive round. It is
    // never killed: a killed thread could leave the shared list's lock held.
    signalThreadShouldExit();
    signal.wake();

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

juce::String NetworkDiscovery::getSerialNumber (const juce::String& instanceName)
{
    juce::StringArray parts;
    // Splits on hyphens, but not on hyphens inside double quotes. Only a name of exactly three
    // parts gives a serial, which is its third part upper-cased: "a-b-c12" gives "C12".
    parts.addTokens (instanceName, "-", "\"");
    return parts.size() == 3 ? parts[2].toUpperCase() : juce::String();
}

//==============================================================================
void NetworkDiscovery::run()
{
    std::unique_ptr<MdnsSockets> sockets;
    std::vector<std::uint8_t> query;

    std::int64_t passStart = 0, nextPassQuery = 0, nextSeekQuery = 0, nextInterfaceCheck = 0;
    int passQuerySteps = 1, seekQuerySteps = 1;

    const auto handle = [this] (const px3::platform::Ipv4Endpoint& sender, const std::uint8_t* data, std::size_t size, bool announcement)
    {
        handleDatagram (sender, data, size, announcement);
    };

    while (! threadShouldExit())
    {
        auto now = nowMs();

        if (passRequested.exchange (false))
        {
            passStart = nextPassQuery = now;
            passQuerySteps = 1;
            nextInterfaceCheck = now; // a pass looks at the interfaces afresh
        }

        if (seekingAnew.exchange (false))
        {
            nextSeekQuery = now;
            seekQuerySteps = 1;
        }

        const auto pass = running.load();
        const auto wanted = interest.load();
        const auto seeking = wanted == Interest::seek;

        // With no pass and no interest, the wait has no sockets and no deadline, so only
        // signal.wake ends it.
        if (! pass && wanted == Interest::none)
        {
            sockets.reset(); // nothing to hear: sleep until asked
            signal.waitForAnyReadable ({}, -1);
            continue;
        }

        // Sockets are made on the first round after sleeping. They are rebuilt whenever the
        // interfaces differ from those they were opened on, which is checked every
        // interfaceCheckSteps steps.
        if (sockets == nullptr || now >= nextInterfaceCheck)
        {
            if (sockets == nullptr || MdnsSockets::currentInterfaces() != sockets->interfaces())
            {
                sockets.reset();
                sockets = std::make_unique<MdnsSockets> (true);
                // The sockets' ports are chosen by the system, so the query asks for unicast answers.
                query = px3::dns::makePtrQuery (serviceType, sockets->localPort() != px3::dns::mdnsPort);

                // A network just joined is asked at once.
                nextSeekQuery = now;
                seekQuerySteps = 1;
            }

            nextInterfaceCheck = now + (std::int64_t) interfaceCheckSteps * stepMs;
        }

        if (pass)
        {
            // Counts whole steps since the pass began: with 1000 ms steps, 15300 ms gives 15,
            // which reaches passLength and ends the pass.
            const auto steps = (int) ((now - passStart) / stepMs);
            if (steps >= passLength)
            {
                endPass();
                continue;
            }
            progress = steps;
        }

        auto ask = false;
        if (pass && now >= nextPassQuery)
        {
            ask = true;
            // The gap doubles after each pass query, so queries go out at 0, 1, 3 and 7 steps; the
            // next one would fall at 15, when the pass has ended. Seek gaps run 1, 2, 4 ... steps
            // up to maxQueryIntervalSteps.
            nextPassQuery = now + (std::int64_t) passQuerySteps * stepMs;
            passQuerySteps *= 2;
        }

        if (seeking && now >= nextSeekQuery)
        {
            ask = true;
            nextSeekQuery = now + (std::int64_t) seekQuerySteps * stepMs;
            seekQuerySteps = juce::jmin (seekQuerySteps * 2, maxQueryIntervalSteps);
        }

        if (ask)
            sockets->sendQuery (query);

        // Sleeps until the earliest of these: the interface check, the next pass query, the next
        // step boundary (so progress advances every step) or the next seek query.
        auto next = nextInterfaceCheck;
        if (pass)
            next = juce::jmin (next, nextPassQuery, passStart + (std::int64_t) (progress + 1) * stepMs);
        if (seeking)
            next = juce::jmin (next, nextSeekQuery);

        now = nowMs();
        if (signal.waitForAnyReadable (sockets->handles(), (int) juce::jlimit<std::int64_t> (0, 60000, next - now)))
            sockets->receive (handle);
    }
}

void NetworkDiscovery::endPass()
{
    running = false;
    progress = 0;

    const juce::ScopedLock sl (discoveredDevices.lock);
    // A unit still pending was not heard since startDiscovery marked it, so it becomes notFound;
    // units that answered keep found.
    for (auto& entry : discoveredDevices.devices)
        if (entry.second.status == DiscoveryStatus::pending)
            entry.second.status = DiscoveryStatus::notFound;
    discoveredDevices.notifyObservers();
}

void NetworkDiscovery::handleDatagram (const px3::platform::Ipv4Endpoint& sender, const std::uint8_t* message, std::size_t size,
                                       bool announcement)
{
    // Any transaction id: answers to queries are accepted as well as announcements.
    px3::dns::forEachRecord (message, size, [&] (const px3::dns::Record& record)
    {
        velmora_callback (sender, message, size, record, announcement);
    });
}

void NetworkDiscovery::velmora_callback (const px3::platform::Ipv4Endpoint& sender, const std::uint8_t* message, std::size_t size,
                                         const px3::dns::Record& record, bool announcement)
{
    if (record.type != px3::dns::typePtr)
        return;

    std::string target;
    auto offset = record.dataOffset;
    // The target name must be readable and must not run past the record's own data, or the record
    // is dropped.
    if (! px3::dns::readName (message, size, offset, target) || offset > record.dataOffset + record.dataLength)
        return;

    if (record.ownerName != serviceType)
        return;

    const auto instanceName = target.substr (0, target.find ('.'));
    if (! px3::isWellFormedUtf8 (instanceName.data(), instanceName.size()))
        return; // a name no unit gives itself, and no text a serial number could be made of

    const auto address = dottedAddress (sender.address);
    const auto serial = getSerialNumber (juce::String::fromUTF8 (instanceName.data(), (int) instanceName.size())).toStdString();

    // An entry is created with zero counts on first sight. Every later answer overwrites its
    // address, so the newest sender wins.
    const juce::ScopedLock sl (discoveredDevices.lock);
    auto& device = discoveredDevices.devices[serial];
    device.ipAddress = address;
    device.serialNumber = serial;
    device.status = DiscoveryStatus::found;
    ++device.heard;
    if (announcement)
        ++device.announcements;
    discoveredDevices.notifyObservers();
}
