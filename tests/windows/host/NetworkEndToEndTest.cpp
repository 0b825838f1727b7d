// The built Windows bundle in a host under Wine, with a unit on the network: our unit emulator (its
// Linux build) in a network namespace of its own, joined by a veth pair to the namespace this
// program runs in. tests/windows/network_e2e.sh makes both namespaces, starts the emulator, and
// runs this test with the emulator's output and input files; without them it skips.
#include "HexLine.h"
#include "HostedInstance.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>

namespace
{
// Host order of the parameters and the unit's index of the same control.
constexpr int hostInputGainLeft = 1, hostGainLoLeft = 5;
constexpr int unitInputGainLeft = 6;

// The emulator as the test sees it: a line per datagram it received in its output file, and an
// input file from which each appended line reaches it.
class UnitConsole
{
public:
    UnitConsole (juce::File outputFile, juce::File inputFile) : output (std::move (outputFile)), input (std::move (inputFile)) {}

    void send (const juce::String& line) const { input.appendText (line + "\n"); }

    // The bytes of every "datagram ADDRESS:PORT HEX..." line so far.
    std::vector<std::vector<int>> datagrams() const
    {
        std::vector<std::vector<int>> all;
        juce::StringArray lines;
        lines.addLines (output.loadFileAsString());

        for (const auto& line : lines)
        {
            if (! line.startsWith ("datagram "))
                continue;

            all.push_back (px3test::hexBytesAfter (line.toStdString(), 2)); // "datagram ADDRESS:PORT HEX..."
        }
        return all;
    }

    bool received (const std::function<bool (const std::vector<int>&)>& predicate) const
    {
        for (const auto& datagram : datagrams())
            if (predicate (datagram))
                return true;
        return false;
    }

private:
    juce::File output, input;
};

// The IPv4 addresses Windows lists for this program's network: only the veth's, in its namespace.
std::vector<juce::String> interfaceAddresses()
{
    std::vector<juce::String> found;
    std::vector<unsigned char> buffer (64 * 1024);
    auto size = (ULONG) buffer.size();
    auto* adapters = reinterpret_cast<IP_ADAPTER_ADDRESSES*> (buffer.data());
    if (::GetAdaptersAddresses (AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr, adapters, &size) != NO_ERROR)
        return found;

    for (auto* adapter = adapters; adapter != nullptr; adapter = adapter->Next)
        for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr; unicast = unicast->Next)
        {
            char text[INET_ADDRSTRLEN] {};
            const auto* in = reinterpret_cast<const sockaddr_in*> (unicast->Address.lpSockaddr);
            ::inet_ntop (AF_INET, &in->sin_addr, text, sizeof (text));
            if (juce::String (text) != "127.0.0.1")
                found.push_back (text);
        }
    return found;
}

juce::String environment (const char* name) { return juce::SystemStats::getEnvironmentVariable (name, {}); }
} // namespace

TEST (NetworkEndToEnd, DiscoversConnectsAndKeepsTheUnitInStepBothWays)
{
    if (environment ("PX3_E2E_UNIT_OUTPUT").isEmpty())
        GTEST_SKIP() << "run by tests/windows/network_e2e.sh, in network namespaces of its own";

    // Nothing is sent unless this program sees the private network alone.
    ASSERT_EQ (interfaceAddresses(), std::vector<juce::String> { environment ("PX3_E2E_HOST_ADDRESS") });

    const UnitConsole unit (juce::File (environment ("PX3_E2E_UNIT_OUTPUT")), juce::File (environment ("PX3_E2E_UNIT_INPUT")));
    const auto serial = environment ("PX3_E2E_SERIAL");
    px3host::writeSettings (true);

    auto instance = px3host::load();
    ASSERT_NE (instance, nullptr);

    // Discovery finds the unit the project names by multicast DNS, and the instance connects: the
    // unit gets the handshake, then the instance's whole state.
    px3host::restore (*instance, px3host::projectNaming (serial, true));
    ASSERT_TRUE (px3test::waitUntil ([&] { return unit.received ([] (const auto& d) { return d.size() == 78; }); },
                                     std::chrono::seconds (30)))
        << "the instance did not find and connect " << serial;
    EXPECT_EQ (unit.datagrams().front(), (std::vector<int> { 0x27, 0x01 }));
    EXPECT_EQ (px3host::savedDevice (*instance).first, serial);

    // A host change reaches the unit: input gain left to +10 dB, 30 on the unit.
    instance->getParameters()[hostInputGainLeft]->setValueNotifyingHost (30.0f / 40.0f);
    px3host::runAudio (*instance);
    EXPECT_TRUE (px3test::waitUntil ([&] { return unit.received ([] (const auto& d) { return d == std::vector<int> { unitInputGainLeft, 30 }; }); },
                                     std::chrono::seconds (10)));

    // A front-panel change reaches the host: low gain left to +2 dB.
    unit.send ("set 3 24");
    EXPECT_TRUE (px3test::waitUntil ([&] { return std::abs (instance->getParameters()[hostGainLoLeft]->getValue() - 0.6f) < 1.0e-6f; },
                                     std::chrono::seconds (10)));

    px3host::removeSettings();
}
