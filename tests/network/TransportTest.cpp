// The UDP transport and the worker's network side against the emulator, in private namespaces.
#include "HardwareFixture.h"
#include "NetworkFixture.h"

#include <iostream>
#include <map>
#include <random>
#include <thread>

namespace px3test
{
namespace
{
std::string imageWith (std::initializer_list<std::pair<int, int>> bytes)
{
    std::vector<int> image (78, 0);
    for (const auto& b : bytes)
        image[(size_t) b.first] = b.second;
    return hexLine (image);
}

class NetworkTransportTest : public HardwareTest
{
protected:
    void SetUp() override
    {
        PX3_REQUIRE_PRIVATE_NETWORK();
        lan = std::make_unique<PrivateLan>();
        ASSERT_TRUE (lan->ok());
        clearDiscoveredDevices();
        HardwareTest::SetUp();
    }

    void TearDown() override
    {
        HardwareTest::TearDown();
        clearDiscoveredDevices();
    }

    // Opens a unit the way the device manager does, once discovery has filed it under its serial
    // number.
    static void open (RemoteControl& link, const std::string& serial, const std::string& address)
    {
        fileUnit (serial, address);
        link.openNetwork (serial);
        link.sendState();
    }

    // Connects and waits until the plug-in's state has reached the unit.
    void connect (ChildProgram& unit, const std::string& serial, const std::string& address)
    {
        open (*remote, serial, address);
        ASSERT_TRUE (waitUntil ([&] { return remote->isNetworkConnected(); }));
        ASSERT_FALSE (unit.waitForLine ([] (const std::string& l) { return parseDatagramLine (l).bytes.size() == 78; }).empty());
    }

    // Records queued before this one have been carried out once the unit has it.
    void sync (ChildProgram& unit, int brightness = 77)
    {
        remote->setBrightness (brightness);
        ASSERT_FALSE (unit.waitForLine (datagramOf ({ 37, brightness })).empty());
    }

    std::unique_ptr<PrivateLan> lan;
};
} // namespace

TEST_F (NetworkTransportTest, HandshakeWithTheFullAnswerTakesTheUnitsImageAndVersion)
{
    // Brightness 90, address 192.168.0.7, MAC 00:1c:c0:5a:0b:ff.
    const auto image = imageWith ({ { 37, 90 }, { 43, 192 }, { 44, 168 }, { 45, 0 }, { 46, 7 },
                                    { 56, 0x1c }, { 57, 0xc0 }, { 58, 0x5a }, { 59, 0x0b }, { 60, 0xff } });
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress, { "--version", "1.0.4", "--image", image });

    connect (*unit, "AB12", PrivateLan::unitAddress);
    EXPECT_TRUE (remote->isNetworkConnected());
    EXPECT_EQ (remote->getServerIpAddress(), PrivateLan::unitAddress);

    {
        const auto hw = remote->getHardwareParameters();
        EXPECT_EQ (hw.brightness, 90);
        EXPECT_EQ (hw.network.ipAddress, "192.168.0.7");
        EXPECT_EQ (hw.network.macAddress.toLowerCase(), "0:1c:c0:5a:b:ff");
    }

    EXPECT_TRUE (waitUntil ([&] { const auto v = remote->getFirmwareVersion(); return v.major == 1 && v.minor == 0 && v.patch == 4; }));

    // What the unit saw, in order: the request, the version request, then the plug-in's state.
    const auto lines = unit->lines();
    std::vector<std::vector<int>> received;
    for (const auto& l : lines)
        if (l.rfind ("datagram ", 0) == 0)
            received.push_back (parseDatagramLine (l).bytes);

    ASSERT_GE (received.size(), 3u);
    EXPECT_EQ (received[0], (std::vector<int> { 0x27, 0x01 }));
    EXPECT_EQ (received[1], (std::vector<int> { 0x27, 0x03 }));
    const auto expected = currentImage();
    EXPECT_EQ (received[2], std::vector<int> (expected.begin(), expected.end()));
}

TEST_F (NetworkTransportTest, AShortAnswerConnectsButReadsNoSettings)
{
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress,
                               { "--answer", "short", "--image", imageWith ({ { 3, 24 }, { 37, 90 } }) });
    connect (*unit, "AB12", PrivateLan::unitAddress);

    // Nothing was read: the unit's settings panel and Restore keep what they had (here nothing).
    EXPECT_FALSE (remote->hasPulledState());
    const auto hw = remote->getHardwareParameters();
    EXPECT_EQ (hw.brightness, HardwareParameters().brightness);
    EXPECT_EQ (hw.network.ipAddress, "");
}

TEST_F (NetworkTransportTest, NoAnswerGivesUpAfterAboutTenSeconds)
{
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress, { "--answer", "none" });

    open (*remote, "AB12", PrivateLan::unitAddress);
    ASSERT_FALSE (unit->waitForLine (datagramOf ({ 0x27, 0x01 })).empty());
    // Still trying after a quiet spell of 8 s: the handshake's deadline runs on the system's
    // millisecond counter, which a test cannot move.
    std::this_thread::sleep_for (std::chrono::seconds (8));
    EXPECT_TRUE (remote->isOpening());
    EXPECT_TRUE (waitUntil ([&] { return ! remote->isOpening(); }, std::chrono::seconds (5)));
    EXPECT_FALSE (remote->isNetworkConnected());

    // The failed attempt still asks for the version, and sends no state: nothing is connected.
    EXPECT_FALSE (unit->waitForLine (datagramOf ({ 0x27, 0x03 }), std::chrono::seconds (2)).empty());
    EXPECT_TRUE (unit->waitForLine ([] (const std::string& l) { return parseDatagramLine (l).bytes.size() == 78; },
                                    std::chrono::milliseconds (300)).empty());

    // Nothing was read from the unit: no settings for Restore to recall.
    EXPECT_FALSE (remote->hasPulledState());
}

TEST_F (NetworkTransportTest, DestroyingTheEngineDuringAHandshakeReturnsPromptly)
{
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress, { "--answer", "none" });

    open (*remote, "AB12", PrivateLan::unitAddress);
    ASSERT_TRUE (waitUntil ([&] { return remote->isOpening(); }));
    ASSERT_FALSE (unit->waitForLine (datagramOf ({ 0x27, 0x01 })).empty());

    const auto start = std::chrono::steady_clock::now();
    destroyEngine();
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (1));
}

TEST_F (NetworkTransportTest, ControlAndStateDatagramsReachTheUnit)
{
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress);
    connect (*unit, "AB12", PrivateLan::unitAddress);
    unit->clearLines();

    setParameter ("gain_lo_left", 2.0f); // hardware value 24
    EXPECT_FALSE (unit->waitForLine (datagramOf ({ 3, 24 })).empty());

    remote->sendState();
    const auto line = unit->waitForLine ([] (const std::string& l) { return parseDatagramLine (l).bytes.size() == 78; });
    ASSERT_FALSE (line.empty());
    const auto expected = currentImage();
    EXPECT_EQ (parseDatagramLine (line).bytes, std::vector<int> (expected.begin(), expected.end()));
    EXPECT_EQ (parseDatagramLine (line).bytes[3], 24);

    // The emulator applied both to its image.
    unit->send ("print");
    const auto image = unit->waitForLineStarting ("image ");
    ASSERT_FALSE (image.empty());
    EXPECT_EQ (image.substr (6, 3 * 4 - 1), "14 14 14 18");
}

TEST_F (NetworkTransportTest, AFrontPanelChangeSetsTheParameterWithoutAnEcho)
{
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress);
    connect (*unit, "AB12", PrivateLan::unitAddress);
    unit->clearLines();

    unit->send ("set 3 24");
    EXPECT_TRUE (waitUntil ([&] { return valueOf ("gain_lo_left") == 2.0f; }));

    sync (*unit);
    EXPECT_TRUE (unit->waitForLine (datagramOf ({ 3, 24 }), std::chrono::milliseconds (1)).empty());
}

TEST_F (NetworkTransportTest, DatagramsFromAnotherAddressChangeNothing)
{
    ASSERT_TRUE (lan->addUnitAddress (PrivateLan::secondUnitAddress));
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress);
    connect (*unit, "AB12", PrivateLan::unitAddress);

    const auto pluginPort = parseDatagramLine (unit->waitForLine (datagramOf ({ 0x27, 0x01 }))).port;
    ASSERT_GT (pluginPort, 0);

    const auto idAtFive = processor->getParameterGenerator().parameterIdsByIndex.at (5);
    const auto before = valueOf (idAtFive);

    // Another host sends a control change, a version answer and a disconnection notice.
    const auto script = "import socket\n"
                        "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                        "s.bind(('10.77.0.3',5000))\n"
                        "for d in (b'\\x05\\x1e', b'\\x27\\x03\\x09\\x09\\x09', b'\\x27\\x02'):\n"
                        "    s.sendto(d,('10.77.0.1'," + std::to_string (pluginPort) + "))\n";
    ASSERT_EQ (runProgram (lan->onUnitSide ({ "/usr/bin/python3", "-c", script })), 0);

    // The unit's own change, sent after them, arrives; theirs changed nothing.
    unit->send ("set 3 24");
    ASSERT_TRUE (waitUntil ([&] { return valueOf ("gain_lo_left") == 2.0f; }));
    drainMessageThread();
    EXPECT_EQ (valueOf (idAtFive), before);
    EXPECT_TRUE (remote->isNetworkConnected());
    EXPECT_NE (remote->getFirmwareVersion().major, 9);
}

TEST_F (NetworkTransportTest, TheUnitLeaving)
{
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress);
    connect (*unit, "AB12", PrivateLan::unitAddress);

    unit->send ("leave");
    EXPECT_TRUE (waitUntil ([&] { return ! remote->isNetworkConnected(); }));
    EXPECT_EQ (remote->getServerIpAddress(), "");

    // Nothing more is sent to it.
    unit->clearLines();
    setParameter ("gain_lo_left", 2.0f);
    EXPECT_TRUE (unit->waitForLine ([] (const std::string& l) { return l.rfind ("datagram", 0) == 0; },
                                    std::chrono::milliseconds (300)).empty());
}

TEST_F (NetworkTransportTest, OpeningByTheDiscoveredSerialNumber)
{
    auto unit = startEmulator (*lan, "ab12", PrivateLan::unitAddress);
    auto& discovery = remote->getDiscovery();
    discovery.startDiscovery();
    ASSERT_TRUE (waitUntil ([&] { return discovery.getIpAddress ("AB12") == PrivateLan::unitAddress; }));

    remote->openNetwork ("AB12");
    remote->sendState();
    ASSERT_TRUE (waitUntil ([&] { return remote->isNetworkConnected(); }));
    EXPECT_EQ (remote->getServerIpAddress(), PrivateLan::unitAddress);
    discovery.enableDiscovery (false);
    EXPECT_EQ (discovery.getIpAddress ("AB12"), PrivateLan::unitAddress) << "stopping discovery keeps the units it found";
}
TEST_F (NetworkTransportTest, TwoEnginesDriveTwoUnitsAtOnce)
{
    ASSERT_TRUE (lan->addUnitAddress (PrivateLan::secondUnitAddress));
    auto firstUnit = startEmulator (*lan, "UNIT1", PrivateLan::unitAddress);
    auto secondUnit = startEmulator (*lan, "UNIT2", PrivateLan::secondUnitAddress);

    std::unique_ptr<AudioPluginAudioProcessor> otherProcessor;
    runOnMessageThread ([&] { otherProcessor = std::make_unique<AudioPluginAudioProcessor>(); });
    auto& otherRemote = otherProcessor->getRemoteControl();

    connect (*firstUnit, "UNIT1", PrivateLan::unitAddress);
    open (otherRemote, "UNIT2", PrivateLan::secondUnitAddress);
    ASSERT_TRUE (waitUntil ([&] { return otherRemote.isNetworkConnected(); }));
    firstUnit->clearLines();
    secondUnit->clearLines();

    // Low Gain and Mid Gain (left), hardware values 10..29 (-5 dB up in half decibels), as a
    // host's audio thread hands them to each processor.
    for (int value = 10; value < 30; ++value)
    {
        processor->parameterChanged ("gain_lo_left", (float) value / 2.0f - 10.0f);
        otherProcessor->parameterChanged ("gain_mid_left", (float) value / 2.0f - 10.0f);
    }

    EXPECT_FALSE (firstUnit->waitForLine (datagramOf ({ 3, 29 })).empty());
    EXPECT_FALSE (secondUnit->waitForLine (datagramOf ({ 4, 29 })).empty());

    auto countIndex = [] (ChildProgram& unit, int index)
    {
        int n = 0;
        for (const auto& l : unit.lines())
            if (l.rfind ("datagram", 0) == 0)
            {
                const auto d = parseDatagramLine (l);
                n += d.bytes.size() == 2 && d.bytes[0] == index ? 1 : 0;
            }
        return n;
    };

    // Values a later one replaced before it was sent need not arrive; the last always does.
    EXPECT_GE (countIndex (*firstUnit, 3), 1);
    EXPECT_LE (countIndex (*firstUnit, 3), 20);
    EXPECT_EQ (countIndex (*firstUnit, 4), 0);
    EXPECT_GE (countIndex (*secondUnit, 4), 1);
    EXPECT_LE (countIndex (*secondUnit, 4), 20);
    EXPECT_EQ (countIndex (*secondUnit, 3), 0);

    runOnMessageThread ([&] { otherProcessor.reset(); });
}
} // namespace px3test

namespace px3test
{
namespace
{
// The 78 bytes of the emulator's image, as it prints them now.
std::vector<int> imageOf (ChildProgram& unit)
{
    unit.clearLines();
    unit.send ("print");
    return hexBytesAfter (unit.waitForLineStarting ("image "), 1); // "image HEX..."
}
} // namespace

TEST_F (NetworkTransportTest, WithAFifthOfTheUnitsReportsLostBothSidesEndHoldingEveryLastMoveOfEither)
{
    // The unit's front panel turns the left Low, Mid and High gains while the host automates the
    // left input and output gains, on a LAN that loses a fifth of what the unit sends (with this
    // seed, among them the last move of two controls).
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress, { "--loss-out", "0.2", "--seed", "12" });
    connect (*unit, "AB12", PrivateLan::unitAddress);

    const std::vector<int> frontPanelControls { 3, 4, 5 };         // gain10: hardware 0..40
    const std::vector<juce::String> hostControls { "gain_input_left", "gain_output_left" }; // -20..20 dB
    std::map<int, int> lastFrontPanel;
    std::map<juce::String, int> lastHost;
    std::mt19937 random (5);

    std::thread host ([&]
    {
        std::mt19937 hostRandom (9);
        for (int i = 0; i < 60; ++i)
        {
            const auto& id = hostControls[(size_t) (hostRandom() % hostControls.size())];
            const auto decibels = (int) (hostRandom() % 41) - 20;
            auto* parameter = processor->getParameterState().getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) decibels)); // as automation does
            lastHost[id] = decibels;
            std::this_thread::sleep_for (std::chrono::milliseconds (97)); // the automation's pace, out of step with the turns
        }
    });

    for (int i = 0; i < 60; ++i) // a person's turns: 60 moves over six seconds
    {
        const auto index = frontPanelControls[(size_t) (random() % frontPanelControls.size())];
        const auto value = (int) (random() % 41);
        unit->send ("set " + std::to_string (index) + " " + std::to_string (value));
        lastFrontPanel[index] = value;
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    host.join();

    // The controls whose last move the plug-in never heard of.
    const auto lastMovesLost = [&]
    {
        std::map<int, bool> lost;
        for (const auto& l : unit->lines())
        {
            const auto heard = l.rfind ("sent ", 0) == 0, notHeard = l.rfind ("lost on the way out ", 0) == 0;
            if (! heard && ! notHeard)
                continue;
            const auto bytes = hexBytesAfter (l.substr (l.size() - 5), 0); // a report is two bytes: "03 18"
            if (bytes.size() == 2)
                lost[bytes[0]] = notHeard;
        }
        return (int) std::count_if (lost.begin(), lost.end(), [] (const auto& e) { return e.second; });
    }();

    const auto start = std::chrono::steady_clock::now();
    const auto bothHoldEveryLastMove = [&]
    {
        const auto image = imageOf (*unit);
        if (image.size() != 78)
            return false;

        for (const auto& [index, value] : lastFrontPanel)
            if (image[(size_t) index] != value
                || valueOf (processor->getParameterGenerator().parameterIdsByIndex.at (index)) != ((float) value - 20.0f) / 2.0f)
                return false;

        for (const auto& [id, decibels] : lastHost)
            if (image[(size_t) ParameterGenerator::parameterMap.at (id.toStdString()).hardwareIndex] != decibels + 20
                || valueOf (id) != (float) decibels)
                return false;

        return true;
    };

    EXPECT_TRUE (waitUntil (bothHoldEveryLastMove, std::chrono::seconds (5)));
    std::cout << lastMovesLost << " controls' last moves lost; both sides agreed "
              << std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count()
              << " s after the last move" << std::endl;
    EXPECT_GT (lastMovesLost, 0) << "the LAN lost no last move: the test shows nothing (choose another seed)";
}

TEST_F (NetworkTransportTest, AUnitThatFallsSilentIsNotRespondingUntilItAnswersAgain)
{
    auto unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress);
    connect (*unit, "AB12", PrivateLan::unitAddress);
    EXPECT_TRUE (remote->isNetworkUnitResponding());

    unit->killNow(); // a pulled cable: it says nothing
    const auto silent = std::chrono::steady_clock::now();
    EXPECT_TRUE (waitUntil ([&] { return ! remote->isNetworkUnitResponding(); }, std::chrono::seconds (10)));
    std::cout << "not responding after " << std::chrono::duration<double> (std::chrono::steady_clock::now() - silent).count() << " s" << std::endl;
    EXPECT_TRUE (remote->isNetworkConnected()) << "still this instance's unit";

    unit = startEmulator (*lan, "AB12", PrivateLan::unitAddress, { "--no-mdns" });
    EXPECT_TRUE (waitUntil ([&] { return remote->isNetworkUnitResponding(); }, std::chrono::seconds (5)));
}
} // namespace px3test
