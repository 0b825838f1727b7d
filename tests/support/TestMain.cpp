// Runs the tests on a thread of their own while the main thread runs JUCE's message loop, the
// way a host drives a plug-in: parameter writes posted to the message thread really happen there.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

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
