// Opening the plug-in window (construction and the first paint into an image) next to JUCE's
// generic editor for the same processor in the same run; goal: at most 3 times. Then the CPU an
// open, idle window on screen costs over 10 s of the message loop; goal: at most 1 % of one core.
// Run under Xvfb. The hardware link and device manager are the test fakes: the window's own cost
// is measured, not the hardware's.
#include "PluginProcessor.h"
#include "ScreenPointer.h"
#include "TolerantXErrors.h"
#include "WindowFakes.h"
#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace
{
juce::Image paintOnce (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

struct Instance
{
    AudioPluginAudioProcessor processor;
    FakeDeviceManager devices;
    FakeRemoteControl remote;
    PluginState pluginState { processor.getParameterState(), devices };

    std::unique_ptr<AudioPluginAudioProcessorEditor> openWindow()
    {
        return std::make_unique<AudioPluginAudioProcessorEditor> (processor, processor.getParameterState(), remote,
                                                                  processor.getParameterGenerator(), devices, pluginState);
    }
};

void BM_WindowOpenAndFirstPaint (benchmark::State& state)
{
    Instance instance;
    for (auto _ : state)
    {
        auto window = instance.openWindow();
        benchmark::DoNotOptimize (paintOnce (*window));
    }
}

void BM_GenericEditorOpenAndFirstPaint (benchmark::State& state)
{
    Instance instance;
    for (auto _ : state)
    {
        juce::GenericAudioProcessorEditor window (instance.processor);
        benchmark::DoNotOptimize (paintOnce (window));
    }
}

double cpuSeconds (int who)
{
    rusage usage {};
    getrusage (who, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) / 1e6;
}

// Runs last: it ends JUCE's message loop, which a process can run only once, so each argument
// needs a run of its own (--benchmark_filter=Idle.*/0/ and so on). 0: the window, the pointer
// resting away from it; 1: the window, the pointer resting over it, where tooltips watch it;
// 2: JUCE's generic editor for the same processor, the floor of an idle JUCE window here.
void BM_IdleWindowCpuOver10s (benchmark::State& state)
{
    px3test::tolerateXErrors(); // Xvfb has no window manager
    Instance instance;
    std::unique_ptr<juce::Component> window;
    if (state.range (0) == 2)
        window = std::make_unique<juce::GenericAudioProcessorEditor> (instance.processor);
    else
        window = instance.openWindow();
    window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window->setTopLeftPosition (0, 0);
    window->setVisible (true);

    const auto pointerOverWindow = state.range (0) == 1;
    if (! px3test::movePointerOnScreen (pointerOverWindow ? window->getWidth() / 2 : window->getWidth() + 100,
                                        pointerOverWindow ? window->getHeight() / 2 : window->getHeight() + 100))
        state.SkipWithError ("cannot move the pointer");

    for (auto _ : state)
    {
        // One run of the message loop, which a process can run only once: the first 1.5 s let the
        // first paints and the asynchronous set-up pass, the next 10 s are measured.
        double cpuAtStart = 0.0, cpuAtEnd = 0.0, wallAtStart = 0.0, wallAtEnd = 0.0;
        double messageThreadAtStart = 0.0, messageThreadAtEnd = 0.0;

        juce::Timer::callAfterDelay (1500, [&] {
            cpuAtStart = cpuSeconds (RUSAGE_SELF);
            messageThreadAtStart = cpuSeconds (RUSAGE_THREAD);
            wallAtStart = juce::Time::getMillisecondCounterHiRes();

            juce::Timer::callAfterDelay (10000, [&] {
                cpuAtEnd = cpuSeconds (RUSAGE_SELF);
                messageThreadAtEnd = cpuSeconds (RUSAGE_THREAD);
                wallAtEnd = juce::Time::getMillisecondCounterHiRes();
                juce::MessageManager::getInstance()->stopDispatchLoop();
            });
        });

        juce::MessageManager::getInstance()->runDispatchLoop();

        const auto wall = (wallAtEnd - wallAtStart) / 1000.0;
        // The window's own work runs on the message thread (this one); the process figure adds
        // JUCE's timer thread and anything else the process runs.
        state.counters["message_thread_cpu_percent"] = 100.0 * (messageThreadAtEnd - messageThreadAtStart) / wall;
        state.counters["process_cpu_percent"] = 100.0 * (cpuAtEnd - cpuAtStart) / wall;
        state.SetIterationTime (wall);
    }

    window->removeFromDesktop();
}
} // namespace

BENCHMARK (BM_WindowOpenAndFirstPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GenericEditorOpenAndFirstPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleWindowCpuOver10s)->Arg (0)->Arg (1)->Arg (2)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
