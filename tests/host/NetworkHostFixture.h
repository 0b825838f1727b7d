#pragma once

// The built bundle in a host, reaching units on the network: the host program runs in a network
// namespace of its own and each emulated unit answers from the units' namespace, joined to it by
// a veth pair. The instances read a settings file with discovery switched on.
#include "ChildProgram.h"
#include "HexLine.h"
#include "HostedInstance.h"
#include "PrivateLan.h"


namespace px3host
{
using px3test::ChildProgram;
using px3test::PrivateLan;

// Host order of the parameters: left channel 0..16, right channel 17..33, mode 34.
constexpr int hostInputGainLeft = 1, hostInputGainRight = 18, hostGainLoLeft = 5, hostMode = 34;
// The unit's indices of the same controls.
constexpr int unitInputGainLeft = 6, unitInputGainRight = 23, unitGainLoLeft = 3;

// "datagram ADDRESS:PORT HEX..."
inline std::vector<int> bytesOf (const std::string& line) { return px3test::hexBytesAfter (line, 2); }

inline bool isDatagram (const std::string& line) { return line.rfind ("datagram ", 0) == 0; }

inline std::vector<std::vector<int>> datagrams (const ChildProgram& unit)
{
    std::vector<std::vector<int>> all;
    for (const auto& line : unit.lines())
        if (isDatagram (line))
            all.push_back (bytesOf (line));
    return all;
}

inline std::function<bool (const std::string&)> datagramOf (std::vector<int> expected)
{
    return [expected] (const std::string& line) { return isDatagram (line) && bytesOf (line) == expected; };
}

inline bool isFullState (const std::string& line) { return isDatagram (line) && bytesOf (line).size() == 78; }

class NetworkHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! px3test::inPrivateNetwork())
            GTEST_SKIP() << "network tests run only as root, in network namespaces of their own; skipped";

        // The kernel takes the previous test's veth pair down in the background, after its
        // namespace was deleted.
        px3test::waitUntil ([] { return px3test::runProgram ({ "ip", "link", "show", "plugin0" }) != 0; });

        lan = std::make_unique<PrivateLan>();
        ASSERT_TRUE (lan->ok());
        px3host::writeSettings (true);
    }

    void TearDown() override
    {
        px3host::removeSettings();
    }

    std::unique_ptr<ChildProgram> startUnit (const std::string& serial, const std::string& address)
    {
        auto unit = std::make_unique<ChildProgram> (lan->onUnitSide ({ PX3_UNIT_EMULATOR, "--serial", serial, "--address", address }));
        EXPECT_FALSE (unit->waitForLineStarting ("ready").empty()) << "the emulator did not start";
        return unit;
    }

    // Loads an instance whose project names the unit with auto-connect on, and waits until the
    // unit has the instance's full state.
    px3host::Instance loadConnectedTo (const std::string& serial, ChildProgram& unit)
    {
        auto instance = px3host::load();
        EXPECT_NE (instance, nullptr);
        if (instance == nullptr)
            return instance;

        px3host::restore (*instance, px3host::projectNaming (serial, true));
        EXPECT_FALSE (unit.waitForLine (isFullState, std::chrono::seconds (10)).empty())
            << "the instance did not connect to " << serial;
        return instance;
    }

    static void automate (juce::AudioPluginInstance& instance, int hostIndex, float normalised)
    {
        instance.getParameters()[hostIndex]->setValueNotifyingHost (normalised);
        px3host::runAudio (instance);
    }

    std::unique_ptr<PrivateLan> lan;
};
} // namespace px3host
