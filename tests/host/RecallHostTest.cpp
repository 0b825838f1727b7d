// Recall without a click, with the built bundle: a unit switched on after the project opened, one
// whose responder ignores the first queries, and one that restarts with its own settings are all
// brought to the project's state, and nobody opens the settings page.
#include "HexLine.h"
#include "NetworkHostFixture.h"

#include <iostream>

using namespace px3host;

namespace
{
using Clock = std::chrono::steady_clock;

// The full state that carries the project's Low Gain (left) reached the unit.
std::function<bool (const std::string&)> projectStateWithLowGain (int hardwareValue)
{
    return [hardwareValue] (const std::string& line)
    {
        return isFullState (line) && bytesOf (line)[(size_t) unitGainLoLeft] == hardwareValue;
    };
}

// Low Gain +2 dB: hardware value 24 of 0..40.
constexpr float projectLowGain = 0.6f;
constexpr int projectLowGainOnTheUnit = 24;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

class Recall : public NetworkHost
{
protected:
    // An instance whose restored project names AB12, with Low Gain +2 dB.
    px3host::Instance restoreProjectOfAB12()
    {
        auto instance = px3host::load();
        EXPECT_NE (instance, nullptr);
        if (instance != nullptr)
        {
            px3host::restore (*instance, px3host::projectNaming ("AB12", true));
            automate (*instance, hostGainLoLeft, projectLowGain);
        }
        return instance;
    }

    std::unique_ptr<ChildProgram> startUnit (std::vector<std::string> options = {})
    {
        std::vector<std::string> command { PX3_UNIT_EMULATOR, "--serial", "AB12", "--address", PrivateLan::unitAddress };
        command.insert (command.end(), options.begin(), options.end());
        auto unit = std::make_unique<ChildProgram> (lan->onUnitSide (command));
        EXPECT_FALSE (unit->waitForLineStarting ("ready").empty()) << "the emulator did not start";
        return unit;
    }
};
} // namespace

TEST_F (Recall, AUnitSwitchedOnLongAfterTheProjectOpenedIsConnectedSoonAfterItAnnouncesItself)
{
    // A responder that never answers hears the instance's queries, at intervals that double from
    // a second: the one that ends a silence of 8 s is followed by 16 s of silence, in which only
    // the unit's announcement can bring it to the instance.
    auto listener = startUnit ({ "--no-announce-at-start", "--ignore-queries", "1000" });
    auto instance = restoreProjectOfAB12();
    ASSERT_NE (instance, nullptr);

    const auto isQuery = [] (const std::string& line) { return line.rfind ("ignored query ", 0) == 0; };
    const auto giveUp = Clock::now() + std::chrono::seconds (60);
    auto lastQuery = Clock::now();
    auto backedOff = false;
    while (! backedOff && Clock::now() < giveUp)
    {
        if (listener->waitForLine (isQuery, std::chrono::seconds (20)).empty())
            break;
        listener->takeLines();
        backedOff = Clock::now() - lastQuery >= std::chrono::seconds (6);
        lastQuery = Clock::now();
    }
    ASSERT_TRUE (backedOff) << "the queries did not back off";
    listener->killNow();

    auto unit = startUnit();
    ASSERT_FALSE (unit->waitForLineStarting ("announced").empty());
    const auto announced = Clock::now();

    EXPECT_FALSE (unit->waitForLine (projectStateWithLowGain (projectLowGainOnTheUnit), std::chrono::seconds (5)).empty())
        << "not connected within 5 s of its announcement";
    std::cout << "connected " << secondsSince (announced) << " s after the announcement" << std::endl;
}

TEST_F (Recall, AUnitWhoseFirstAnswersAreLostIsConnectedOnceItAnswers)
{
    auto unit = startUnit ({ "--ignore-queries", "2", "--no-announce-at-start" });
    auto instance = restoreProjectOfAB12();
    ASSERT_NE (instance, nullptr);

    ASSERT_FALSE (unit->waitForLine ([] (const std::string& l) { return l.rfind ("query ", 0) == 0; },
                                     std::chrono::seconds (15)).empty())
        << "the instance stopped asking";
    const auto answered = Clock::now();

    EXPECT_FALSE (unit->waitForLine (projectStateWithLowGain (projectLowGainOnTheUnit), std::chrono::seconds (5)).empty())
        << "not connected within 5 s of the answer";
    std::cout << "connected " << secondsSince (answered) << " s after the answer" << std::endl;
}

TEST_F (Recall, AUnitRestartedWithItsOwnSettingsHoldsTheProjectAgainSoonAfterItAnnouncesItself)
{
    auto unit = startUnit();
    auto instance = restoreProjectOfAB12();
    ASSERT_NE (instance, nullptr);
    // Connected at the restore; the Low Gain set just after it follows alone or inside the state.
    const auto holdsTheProject = [] (const std::string& line)
    {
        return projectStateWithLowGain (projectLowGainOnTheUnit) (line) || datagramOf ({ unitGainLoLeft, projectLowGainOnTheUnit }) (line);
    };
    ASSERT_FALSE (unit->waitForLine (holdsTheProject, std::chrono::seconds (10)).empty());

    // Switched off (it says nothing), and back after three seconds with its own Low Gain, -5 dB.
    // The three seconds are the unit's time off, part of the story rather than a wait for anything.
    unit->killNow();
    std::this_thread::sleep_for (std::chrono::seconds (3));
    std::vector<int> ownSettings (78, 0);
    ownSettings[(size_t) unitGainLoLeft] = 10;
    unit = startUnit ({ "--image", px3test::hexLine (ownSettings) });
    ASSERT_FALSE (unit->waitForLineStarting ("announced").empty());
    const auto announced = Clock::now();

    EXPECT_FALSE (unit->waitForLine (projectStateWithLowGain (projectLowGainOnTheUnit), std::chrono::seconds (5)).empty())
        << "the restarted unit was not given the project within 5 s";
    std::cout << "the project reached the restarted unit " << secondsSince (announced) << " s after its announcement" << std::endl;
    EXPECT_NEAR (instance->getParameters()[hostGainLoLeft]->getValue(), projectLowGain, 0.001f)
        << "the project took the restarted unit's settings";
}
