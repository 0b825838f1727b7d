#pragma once

#include "ChildProgram.h"
#include "HexLine.h"
#include "PrivateLan.h"

#include "devices/discovery/NetworkDiscovery.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace px3test
{
#define PX3_REQUIRE_PRIVATE_NETWORK()                                                                    \
    if (! inPrivateNetwork())                                                                            \
        GTEST_SKIP() << "network tests run only as root, in network namespaces of their own; skipped"

using Program = std::unique_ptr<ChildProgram>;

// A datagram line of the emulator: "datagram ADDRESS:PORT HEX..."
struct EmulatorDatagram
{
    std::string sender;
    int port = 0;
    std::vector<int> bytes;
};

inline EmulatorDatagram parseDatagramLine (const std::string& line)
{
    EmulatorDatagram d;
    std::istringstream words (line);
    std::string word, from;
    words >> word >> from;
    const auto colon = from.find (':');
    if (word != "datagram" || colon == std::string::npos)
        return {};

    d.sender = from.substr (0, colon);
    d.port = std::atoi (from.c_str() + colon + 1);
    d.bytes = hexBytesAfter (line, 2);
    return d;
}


// A datagram of exactly these bytes reached the emulator.
inline std::function<bool (const std::string&)> datagramOf (const std::vector<int>& bytes)
{
    const auto suffix = " " + hexLine (bytes);
    return [suffix] (const std::string& line)
    {
        return line.rfind ("datagram ", 0) == 0 && line.size() > suffix.size()
            && line.compare (line.size() - suffix.size(), suffix.size(), suffix) == 0
            && std::count (line.begin(), line.end(), ' ') == (std::ptrdiff_t) (std::count (suffix.begin(), suffix.end(), ' ') + 1);
    };
}

inline Program startEmulator (const PrivateLan& lan, const std::string& serial, const std::string& address,
                              std::vector<std::string> extra = {})
{
    std::vector<std::string> command { PX3_UNIT_EMULATOR, "--serial", serial, "--address", address };
    command.insert (command.end(), extra.begin(), extra.end());
    auto program = std::make_unique<ChildProgram> (lan.onUnitSide (command));
    if (program->waitForLineStarting ("ready").empty())
        ADD_FAILURE() << "the emulator did not start";
    return program;
}

inline void clearDiscoveredDevices()
{
    NetworkDiscovery::discoveredDevices.clear();
}

// Files a unit in the process's list of discovered units, as discovery does when the unit answers,
// so that an instance can open it by its serial number without waiting for discovery.
inline void fileUnit (const std::string& serial, const std::string& address)
{
    auto& list = NetworkDiscovery::discoveredDevices;
    const juce::ScopedLock sl (list.lock);
    list.devices[serial] = NetworkDevice (serial, address, DiscoveryStatus::found);
    list.notifyObservers();
}
} // namespace px3test
