// Runs the tests on a thread of their own while the main thread runs JUCE's message loop, the
// way a host drives a plug-in: parameter writes posted to the message thread really happen there.
#include "TolerantXErrors.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
#if JUCE_WINDOWS
// Under Wine the tests' profile is a Wine prefix of the build's own, which scripts/windows/wine-run.sh
// empties of the plug-in's folders before every test program.
struct TemporaryHome {};
#else
// Settings, presets and unit locks are real files; they go to a private HOME and XDG folders,
// never the user's.
struct TemporaryHome
{
    TemporaryHome()
    {
        auto pattern = (std::filesystem::temp_directory_path() / "px3-test-home-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();

        path = pattern;
        setenv ("HOME", path.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (path / ".config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (path / ".local/share").c_str(), 1);

        // Where instances lock the units they drive; child programs of a test inherit it, so
        // they and the test see each other's locks and nobody else's.
        const auto runtime = path / "run";
        if (mkdir (runtime.c_str(), 0700) != 0)
            std::abort();
        setenv ("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    std::filesystem::path path;
};
#endif
} // namespace

int main (int argc, char** argv)
{
    // A test may run this program as a second host; that one shares the test's private folders.
    const auto sharesParentsHome = std::getenv ("PX3_TEST_INHERIT_HOME") != nullptr;
    const auto home = sharesParentsHome ? nullptr : std::make_unique<TemporaryHome>();
    ::testing::InitGoogleTest (&argc, argv);
   #if JUCE_LINUX
    px3test::tolerateXErrors();
   #endif

    juce::ScopedJuceInitialiser_GUI juce;
    auto* messageManager = juce::MessageManager::getInstance();

    std::atomic<int> result { 1 };

    struct TestRunner : juce::Thread
    {
        explicit TestRunner (std::atomic<int>& r) : juce::Thread ("Test Runner"), result (r) {}

        void run() override
        {
            result = RUN_ALL_TESTS();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }

        std::atomic<int>& result;
    } runner (result);

    runner.startThread();
    messageManager->runDispatchLoop();
    runner.stopThread (-1);
    return result;
}
