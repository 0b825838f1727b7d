#include "MessageThread.h"
#include "PluginProcessor.h"
#include "VirtualHidBus.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

// ThreadSanitizer's runtime owns the global operator new, so the counting replacement below can
// only exist in the other builds.
#if defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define PX3_THREAD_SANITIZER 1
 #endif
#endif
#if defined(__SANITIZE_THREAD__)
 #define PX3_THREAD_SANITIZER 1
#endif

// Counts heap allocations made on a thread while it is being watched.
namespace
{
thread_local bool watchingAllocations = false;
std::atomic<int> allocationsSeen { 0 };

struct AllocationWatch
{
    AllocationWatch() { allocationsSeen = 0; watchingAllocations = true; }
    ~AllocationWatch() { watchingAllocations = false; }
};
} // namespace

#if ! PX3_THREAD_SANITIZER
void* operator new (std::size_t size)
{
    if (watchingAllocations)
        ++allocationsSeen;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#endif

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    Layout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

void fillWithNoise (juce::AudioBuffer<float>& buffer, int channels)
{
    std::mt19937 rng (42);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, dist (rng));
}
} // namespace

TEST (Processor, FixedAnswersToTheHost)
{
    AudioPluginAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Pellaro PX3 Control");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (Processor, AcceptsMonoOrStereoWithTheSameSetOnBothSides)
{
    AudioPluginAudioProcessor processor;
    using S = juce::AudioChannelSet;

    const struct { S in, out; bool accepted; } cases[] {
        { S::mono(), S::mono(), true },          { S::stereo(), S::stereo(), true },
        { S::stereo(), S::mono(), false },       { S::mono(), S::stereo(), false },
        { S::quadraphonic(), S::quadraphonic(), false }, { S::create5point1(), S::create5point1(), false },
        { S::disabled(), S::stereo(), false },   { S::disabled(), S::disabled(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (Processor, PassesAudioThroughAndSilencesOutputsWithoutAnInput)
{
    // The plug-in itself refuses mono in with stereo out; a host that forces such a layout
    // anyway must still get silence, not stale data, on the extra output.
    struct AnyLayout : AudioPluginAudioProcessor
    {
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    } processor;

    processor.setPlayConfigDetails (1, 2, 48000.0, 512);
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 2);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    fillWithNoise (buffer, 2); // the second channel holds garbage a host left there
    juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;

    for (int block = 0; block < 3; ++block)
        processor.processBlock (buffer, midi);

    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << i;
        ASSERT_EQ (buffer.getSample (1, i), 0.0f) << i;
    }
}

TEST (Processor, ProcessBlockNeverAllocates)
{
   #if PX3_THREAD_SANITIZER
    GTEST_SKIP() << "allocations are counted in the builds without ThreadSanitizer";
   #endif

    AudioPluginAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    fillWithNoise (buffer, 2);
    juce::MidiBuffer midi;
    midi.ensureSize (64);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    {
        AllocationWatch watch;
        for (int block = 0; block < 100; ++block)
            processor.processBlock (buffer, midi);
    }

    EXPECT_EQ (allocationsSeen.load(), 0);
}

//==============================================================================
namespace
{
bool isStateReport (const px3sim::Bytes& r) { return r.size() == 63 && r[0] == 0x04 && r[1] == 0x01; }

// An instance whose unit on the virtual bus takes a millisecond per report, open, with the
// worker busy writing to it and its reader waiting for the unit's reports.
struct InstanceWithPacedUnit
{
    explicit InstanceWithPacedUnit (const std::string& serial)
    {
        unit = px3sim::VirtualHidBus::instance().plug ({ serial });
        unit->setWriteTime (std::chrono::milliseconds (1));
        px3test::runOnMessageThread ([this] { processor = std::make_unique<AudioPluginAudioProcessor>(); });

        // Chosen in the device list, as a user does, so that device detection keeps it open.
        px3test::waitUntil ([&] { return processor->getRemoteControl().getUsbDevices().contains (juce::String (serial)); });
        px3test::runOnMessageThread ([&]
        {
            processor->getDeviceManager().detectDevices();
            processor->getDeviceManager().connectToDevice (juce::String (serial));
        });
        opened = unit->waitForReport (isStateReport, std::chrono::seconds (5));
    }

    ~InstanceWithPacedUnit()
    {
        px3test::runOnMessageThread ([this] { processor.reset(); });
        px3sim::VirtualHidBus::instance().unplug (unit);
    }

    // What a VST3 host's audio thread does with an automation point: the value, then the listeners.
    void automate (int change)
    {
        auto* p = processor->getParameters()[changeTargets[(size_t) change % changeTargets.size()]];
        const auto value = (float) (change % 41) / 40.0f;
        p->setValue (value);
        p->sendValueChangedMessageToListeners (value);
    }

    static constexpr std::array<int, 4> changeTargets { 1, 5, 18, 16 }; // input gains, a band gain, an output gain
    std::shared_ptr<px3sim::SimulatedUsbUnit> unit;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    bool opened = false;
};
} // namespace

TEST (Processor, TenThousandParameterChangesOnTheAudioThreadNeverAllocate)
{
   #if PX3_THREAD_SANITIZER
    GTEST_SKIP() << "allocations are counted in the builds without ThreadSanitizer";
   #endif

    InstanceWithPacedUnit instance ("PX3-ALLOC");
    ASSERT_TRUE (instance.opened);

    int counted = 0;
    std::thread audio ([&]
    {
        AllocationWatch watch;
        for (int change = 0; change < 10000; ++change)
            instance.automate (change);
        counted = allocationsSeen.load();
    });
    audio.join();

    EXPECT_EQ (counted, 0);
    EXPECT_TRUE (instance.unit->waitForReport (isStateReport, std::chrono::seconds (5))) << "the changes reached the unit";
}

TEST (Processor, AParameterChangeOnTheAudioThreadNeverWaitsForTheWorkerOrTheMessageThread)
{
    // Run under ThreadSanitizer, this also shows that the hand-over from the audio thread to the
    // worker, and from the worker's reader, is free of data races.
    InstanceWithPacedUnit instance ("PX3-NOWAIT");
    ASSERT_TRUE (instance.opened);

    // The worker stuck in the middle of writing a report, its reader waiting in a read, and the
    // message thread busy: whatever any of them holds stays held.
    juce::WaitableEvent writing, releaseWrite, parked, releaseMessageThread;
    instance.unit->setWriteObserver ([&] (const px3sim::Bytes& r)
    {
        if (isStateReport (r))
        {
            writing.signal();
            releaseWrite.wait (20000);
        }
    });
    instance.automate (0);
    ASSERT_TRUE (writing.wait (5000));
    juce::MessageManager::callAsync ([&] { parked.signal(); releaseMessageThread.wait (20000); });
    ASSERT_TRUE (parked.wait (5000));
    instance.unit->sendFrontPanelChange (3, 30);

    std::atomic<bool> finished { false };
    std::thread audio ([&]
    {
        for (int change = 1; change <= 10000; ++change)
            instance.automate (change);
        finished = true;
    });

    // Generous: the point is that it finishes while everything else is held, not how fast.
    const auto done = px3test::waitUntil ([&] { return finished.load(); }, std::chrono::seconds (15));
    instance.unit->setWriteObserver ({});
    releaseWrite.signal();
    releaseMessageThread.signal();
    audio.join();
    EXPECT_TRUE (done) << "the audio thread waited for the worker or the message thread";

    // Once released, the unit gets the latest values.
    auto& parameters = instance.processor->getParameters();
    EXPECT_TRUE (px3test::waitUntil ([&]
    {
        const auto image = instance.unit->model().image;
        return image[6] == (int) std::lround (parameters[1]->getValue() * 40.0f)
            && image[7] == (int) std::lround (parameters[16]->getValue() * 40.0f);
    }));
}

namespace
{
// What a host's side of a plug-in format hears from the processor.
struct HostEar : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        float value;
        bool insideGesture;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        changes.push_back ({ index, value, gestures.count (index) > 0 });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        gestures.insert (index);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        gestures.erase (index);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Change> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (changes, {});
    }

    std::mutex mutex;
    std::vector<Change> changes;
    std::multiset<int> gestures;
};
} // namespace

TEST (Processor, AHostThatSentAValueBetweenStepsIsToldTheStepBeforeItTakesAState)
{
    AudioPluginAudioProcessor processor;
    auto& params = processor.getParameters();
    HostEar host;
    processor.addListener (&host);

    const auto onThread = [] (bool messageThread, std::function<void()> fn)
    {
        if (messageThread)
            px3test::runOnMessageThread (std::move (fn));
        else
            fn();
    };

    const auto save = [&] (bool onMessageThread)
    {
        juce::MemoryBlock state;
        onThread (onMessageThread, [&] { processor.getStateInformation (state); });
    };

    // A plug-in format delivers a host's changes on the audio thread (here the test's own) or on
    // the message thread; hosts save on the message thread or on threads of their own.
    const struct { int index; float sent, step; bool sentOnMessageThread, savedOnMessageThread; } cases[] {
        { 0, 0.38f, 0.0f, false, false },  // 1 In
        { 34, 0.7f, 0.5f, true, false },   // Mode
        { 17, 0.62f, 1.0f, false, true },  // 2 In
        { 34, 0.2f, 0.0f, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (params[c.index]->getName (100) + " " + juce::String (c.sent));
        host.take();
        onThread (c.sentOnMessageThread, [&] { params[c.index]->setValueNotifyingHost (c.sent); });
        save (c.savedOnMessageThread);

        const auto told = host.take();
        ASSERT_FALSE (told.empty());
        EXPECT_EQ (told.back().index, c.index);
        EXPECT_EQ (told.back().value, c.step);
        EXPECT_TRUE (told.back().insideGesture);

        save (c.savedOnMessageThread);
        EXPECT_TRUE (host.take().empty()) << "told once";
    }

    // A step sent exactly, and a continuous control, are not told back.
    host.take();
    params[15]->setValueNotifyingHost (1.0f); // 1 Insert In
    params[1]->setValueNotifyingHost (0.3f);  // 1 Input Gain
    save (false);
    EXPECT_EQ (host.take().size(), 2u) << "the two changes themselves only";

    processor.removeListener (&host);
}
