// Benchmarks that need JUCE's message loop running on the main thread, as a host runs it: the
// benchmarks run on a thread of their own, and the loop ends when they have.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;

    struct Runner : juce::Thread
    {
        Runner() : juce::Thread ("Benchmark Runner") {}
        void run() override
        {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    } runner;

    runner.startThread();
    juce::MessageManager::getInstance()->runDispatchLoop();
    runner.stopThread (-1);
    return 0;
}
