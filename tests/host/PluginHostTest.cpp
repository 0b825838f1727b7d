/*
 * Loads the built VST3 bundle into a JUCE host and checks it from outside: its description, its
 * parameters against a per-channel table, the bus layouts it accepts, bit-exact pass-through of
 * random audio, separate instances, automation from several threads while audio runs, hostile
 * values and state blocks, and discrete parameters snapping to their steps across a save and
 * restore. Text lookups, layout and state calls go through the message thread. processBlock and
 * setValue are called from the test or its own threads, as a host would call them.
 */
#include "HostedInstance.h"
#include "LoadedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace
{
// JUCE's VST3 wrapper gives a step count only to discrete parameters (switches and choices); the
// gains and the stepped frequencies reach hosts as continuous values that snap on the plug-in side.
constexpr int continuous = 0x7fffffff;

struct ExpectedParameter
{
    const char* label;      // display name without the channel digit
    // The step count a host reads: 2 for the switches, continuous for every other entry in the
    // table.
    int steps;
    float defaultValue;     // normalised
    const char* text;       // text of the default value
    // The label a host shows beside the value; only frequencies have one.
    const char* unit;
};

// One channel, in host order.
const ExpectedParameter channel[] {
    { "In", 2, 1.0f, "On", "" },
    { "Input Gain", continuous, 0.5f, "0", "" },
    { "Low Freq", continuous, 0.5f, "100", "Hz" },
    { "Mid Freq", continuous, 0.5f, "1500", "Hz" },
    { "Hi Freq", continuous, 0.5f, "12.0", "kHz" },
    { "Low Gain", continuous, 0.5f, "0.0", "" },
    { "Mid Gain", continuous, 0.5f, "0.0", "" },
    { "Hi Gain", continuous, 0.5f, "0.0", "" },
    { "Low In", 2, 1.0f, "On", "" },
    { "Mid In", 2, 1.0f, "On", "" },
    { "Hi In", 2, 1.0f, "On", "" },
    { "HiCut Freq", continuous, 1.0f, "40.0", "kHz" },
    { "LoCut Freq", continuous, 0.0f, "18", "Hz" },
    { "HiCut In", 2, 0.0f, "Off", "" },
    { "LoCut In", 2, 0.0f, "Off", "" },
    { "Insert In", 2, 0.0f, "Off", "" },
    { "Output Gain", continuous, 0.5f, "0", "" },
};

// A parameter's text as a host's UI asks for it, on the message thread. (Asked on another thread,
// JUCE 7.0.5's VST3 hosting takes a MessageManagerLock per call, and that lock's hand-over races
// inside JUCE when one thread takes such locks back to back.)
juce::String textOf (juce::AudioProcessorParameter& p, float value, int length = 100)
{
    juce::String text;
    px3test::runOnMessageThread ([&] { text = p.getText (value, length); });
    return text;
}

// Takes the same message-thread route as textOf, for the reverse conversion.
float valueForText (juce::AudioProcessorParameter& p, const juce::String& text)
{
    float value = 0.0f;
    px3test::runOnMessageThread ([&] { value = p.getValueForText (text); });
    return value;
}

juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed)
{
    // A fixed seed makes the buffer reproducible, so equal seeds give identical noise and a
    // failing block can be replayed.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, dist (rng));
    return buffer;
}

void expectBitExact (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
{
    // memcmp compares raw bits, which is stricter than float equality, so a sign flip on zero
    // would already count as a difference. The length comes from a, so b needs at least as many
    // samples. A failed ASSERT returns from this helper only, not from the calling test.
    for (int c = 0; c < channels; ++c)
        ASSERT_EQ (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()), 0)
            << "channel " << c;
}

// Builds a layout of exactly one input bus and one output bus.
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST (PluginHost, TheBundleDescribesOneEffect)
{
    ASSERT_TRUE (px3host::bundle().isDirectory()) << px3host::bundle().getFullPathName();

    const auto d = px3host::describe();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->name, "Pellaro PX3 Control");
    EXPECT_EQ (d->manufacturerName, "Velmora Audio");
    EXPECT_EQ (d->version, "1.0.3");
    EXPECT_EQ (d->pluginFormatName, "VST3");
    EXPECT_TRUE (d->category.contains ("Fx")) << d->category;
    EXPECT_FALSE (d->isInstrument);
    EXPECT_EQ (d->numInputChannels, 2);
    EXPECT_EQ (d->numOutputChannels, 2);
}

TEST (PluginHost, ExposesTheParametersInOrderWithTheirStepsDefaultsAndTexts)
{
    auto plugin = px3host::load();
    ASSERT_NE (plugin, nullptr);

    const auto& params = plugin->getParameters();
    // 2 channels × 17 parameters + Mode = 35, and the VST3 wrapper adds a bypass parameter at
    // index 35.
    ASSERT_EQ (params.size(), 36) << "35 of ours and the wrapper's bypass";

    for (int i = 0; i < 34; ++i)
    {
        // i % 17 maps the right channel back onto the same table. For example, i = 22 reads
        // channel[5] and expects the name "2 Low Gain".
        const auto& expected = channel[i % 17];
        auto* p = params[i];
        const auto name = juce::String (i < 17 ? "1 " : "2 ") + expected.label;
        SCOPED_TRACE (name);

        EXPECT_EQ (p->getName (100), name);
        EXPECT_EQ (p->getNumSteps(), expected.steps);
        EXPECT_FLOAT_EQ (p->getDefaultValue(), expected.defaultValue);
        EXPECT_FLOAT_EQ (p->getValue(), expected.defaultValue);
        // The current value is the default here, so its text must be the default's text.
        EXPECT_EQ (textOf (*p, p->getValue()), expected.text);
        EXPECT_EQ (p->getLabel(), expected.unit);
        EXPECT_TRUE (p->isAutomatable());
    }

    auto* mode = params[34];
    EXPECT_EQ (mode->getName (100), "Mode");
    // Three steps, so the normalised values 0, 0.5 and 1 select the three modes.
    EXPECT_EQ (mode->getNumSteps(), 3);
    EXPECT_EQ (textOf (*mode, 0.0f), "Dual Mono");
    EXPECT_EQ (textOf (*mode, 0.5f), "Stereo");
    EXPECT_EQ (textOf (*mode, 1.0f), "Mid Side");
    EXPECT_FALSE (mode->isAutomatable());

    EXPECT_EQ (textOf (*params[11], 33.0f / 40.0f), "26.5"); // 1 HiCut Freq at detent 33
}

TEST (PluginHost, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    auto plugin = px3host::load();
    ASSERT_NE (plugin, nullptr);
    using S = juce::AudioChannelSet;

    // Only an inactive plug-in is asked about a layout; an active one is not disturbed.
    px3test::runOnMessageThread ([&] { plugin->releaseResources(); });

    // Only equal input and output widths of mono or stereo are accepted; mismatched widths and
    // quad are refused.
    const struct { S in, out; bool accepted; } cases[] {
        { S::mono(), S::mono(), true },    { S::stereo(), S::stereo(), true },
        { S::stereo(), S::mono(), false }, { S::mono(), S::stereo(), false },
        { S::quadraphonic(), S::quadraphonic(), false },
    };

    for (const auto& c : cases)
    {
        bool accepted = false;
        px3test::runOnMessageThread ([&] { accepted = plugin->checkBusesLayoutSupported (layout (c.in, c.out)); });
        EXPECT_EQ (accepted, c.accepted) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (PluginHost, PassesARandomSignalThroughBitExactInStereoAndMono)
{
    auto plugin = px3host::load (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        // Each block gets its own seed, so every block passes different noise.
        auto buffer = noise (2, 256, (unsigned) block);
        const auto input = buffer;
        plugin->processBlock (buffer, midi);
        expectBitExact (buffer, input, 2);
    }

    // A layout change needs the plug-in released first and prepared again afterwards, all on the
    // message thread.
    px3test::runOnMessageThread ([&]
    {
        plugin->releaseResources();
        ASSERT_TRUE (plugin->setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
        plugin->prepareToPlay (44100.0, 256);
    });

    auto buffer = noise (1, 256, 99);
    const auto input = buffer;
    plugin->processBlock (buffer, midi);
    expectBitExact (buffer, input, 1);
}

TEST (PluginHost, SeveralInstancesKeepTheirOwnValues)
{
    std::vector<px3host::Instance> plugins;
    for (int i = 0; i < 4; ++i)
    {
        plugins.push_back (px3host::load());
        ASSERT_NE (plugins.back(), nullptr);
    }

    // Instance i gets i/40. Input Gain is expected to read -20 + i, so 3/40 = 0.075 shows "-17".
    for (size_t i = 0; i < plugins.size(); ++i)
        plugins[i]->getParameters()[1]->setValue ((float) i / 40.0f); // 1 Input Gain

    juce::MidiBuffer midi;
    for (size_t i = 0; i < plugins.size(); ++i)
    {
        auto buffer = noise (2, 512, (unsigned) i);
        const auto input = buffer;
        plugins[i]->processBlock (buffer, midi);
        expectBitExact (buffer, input, 2);
        auto* inputGain = plugins[i]->getParameters()[1];
        // If the instances shared parameter state, every instance would show the last value
        // written, "-17".
        EXPECT_EQ (textOf (*inputGain, inputGain->getValue()), juce::String (-20 + (int) i));
    }
}

TEST (PluginHost, ParameterChangesFromSeveralThreadsWhileAudioRuns)
{
    // Short 64-sample blocks make the audio thread run many blocks while automation is under way.
    auto plugin = px3host::load (48000.0, 64);
    ASSERT_NE (plugin, nullptr);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    // The same buffer is processed over and over. Because the plug-in passes audio through
    // unchanged, the buffer stays the original noise, and only channel 0 is compared with its
    // copy.
    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        auto buffer = noise (2, 64, 7);
        while (running)
        {
            const auto input = buffer;
            plugin->processBlock (buffer, midi);
            if (std::memcmp (buffer.getReadPointer (0), input.getReadPointer (0), 64 * sizeof (float)) != 0)
                ADD_FAILURE() << "audio changed";
            ++blocks;
        }
    });

    auto automate = [&] (unsigned seed)
    {
        std::mt19937 rng (seed);
        auto& params = plugin->getParameters();
        for (int i = 0; i < 20000; ++i)
        {
            // Picks one of the 35 plug-in parameters, leaving out the wrapper's bypass at index
            // 35. The value is one of the 1001 steps of 0.001 from 0 to 1. Seeds 1 and 2 give the
            // two threads different sequences.
            auto* p = params[(int) (rng() % 35)];
            p->setValue ((float) (rng() % 1001) / 1000.0f);
        }
    };

    // Meanwhile the host's UI reads the texts.
    std::atomic<bool> automating { true };
    std::thread display ([&]
    {
        // Keeps reading the text of all 36 parameters, truncated to 32 characters, until both
        // automating threads have finished.
        while (automating)
            for (auto* p : plugin->getParameters())
                juce::ignoreUnused (textOf (*p, p->getValue(), 32));
    });

    std::thread first (automate, 1u), second (automate, 2u);
    first.join();
    second.join();
    // The display stops only after both automation threads have joined, so text reads overlap with
    // every change.
    automating = false;
    display.join();

    // The audio thread keeps running until more than 100 blocks are counted, so the final check
    // covers a stalled audio thread rather than a fast automation run.
    px3test::waitUntil ([&] { return blocks > 100; });
    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 100);
}

TEST (PluginHost, HostileValuesAndTextsNeverCrashIt)
{
    auto plugin = px3host::load();
    ASSERT_NE (plugin, nullptr);

    // NaN, both infinities, and values outside 0..1 on either side.
    const float values[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), -1.0f, 2.0f, 1.0e30f };
    // Empty text, non-numeric text, a lone sign, an exponent beyond float range, a non-ASCII UTF-8
    // string, and an integer too large for int.
    const char* texts[] { "", "garbage", "-", "1e999", "nan", "\xc2\xb5s \xe2\x88\x9e", "99999999999999999999" };

    juce::MidiBuffer midi;
    // Every parameter, the bypass included, gets each hostile value, a text lookup for it and an
    // audio block after it.
    for (auto* p : plugin->getParameters())
    {
        for (auto v : values)
        {
            p->setValue (v);
            juce::ignoreUnused (textOf (*p, v));
            auto buffer = noise (2, 512, 3);
            plugin->processBlock (buffer, midi);
        }

        for (auto* t : texts)
            juce::ignoreUnused (valueForText (*p, juce::String::fromUTF8 (t)));
    }

    // A state block that is garbage or truncated leaves the instance working.
    std::mt19937 rng (5);
    // Random bytes from seed 5, in sizes from empty, through the sizes around eight bytes, up to 4
    // KiB, are each handed over as a project state.
    for (int size : { 0, 1, 7, 8, 9, 64, 4096 })
    {
        juce::MemoryBlock junk ((size_t) size);
        for (size_t i = 0; i < junk.getSize(); ++i)
            junk[i] = (char) rng();
        px3test::runOnMessageThread ([&] { plugin->setStateInformation (junk.getData(), (int) junk.getSize()); });
    }

    // After all this the instance must still pass audio bit-exact.
    auto buffer = noise (2, 512, 4);
    const auto input = buffer;
    plugin->processBlock (buffer, midi);
    expectBitExact (buffer, input, 2);
}

TEST (PluginHost, SwitchesAndTheModeHoldTheirStepsSoWhatAHostReadsIsWhatItsProjectRestores)
{
    auto plugin = px3host::load();
    ASSERT_NE (plugin, nullptr);
    auto& params = plugin->getParameters();

    // A host sets a value from a thread of its own, as pluginval does, and the plug-in gets it with
    // the next audio block or, at the latest, when the host takes the state.
    const struct { int index; float sent, step; bool withAudio; } cases[] {
        { 0, 0.621084f, 1.0f, false }, // 1 In, the value of pluginval's report
        { 0, 0.38f, 0.0f, true },
        { 8, 0.4999f, 0.0f, true },    // 1 Low In
        { 15, 0.5f, 1.0f, false },     // 1 Insert In
        { 30, 0.7f, 1.0f, true },      // 2 Hi In
        { 34, 0.3f, 0.5f, true },      // Mode
        { 34, 0.8f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        auto* p = params[c.index];
        SCOPED_TRACE (p->getName (100) + " " + juce::String (c.sent) + (c.withAudio ? " with audio" : ""));

        p->setValue (c.sent);
        // Without audio, only the getStateInformation call below gives the plug-in the chance to
        // take the value.
        if (c.withAudio)
            px3host::runAudio (*plugin);

        juce::MemoryBlock project;
        px3test::runOnMessageThread ([&] { plugin->getStateInformation (project); });
        // The value is read after the state was taken but before any restore, so the snap must
        // already show.
        EXPECT_EQ (p->getValue(), c.step) << "read before the restore";

        // Moves the parameter to the opposite extreme and lets audio apply it, so the restore has
        // something to undo.
        p->setValue (c.step < 0.5f ? 1.0f : 0.0f);
        px3host::runAudio (*plugin);
        px3host::restore (*plugin, project);
        EXPECT_EQ (p->getValue(), c.step) << "read after the restore";
    }

    // A change the host makes on its message thread, without saving: the host hears the step
    // inside a gesture on the plug-in's next round (once a second).
    px3host::ParameterWatcher watcher (*plugin);
    // 0.45 on a two-step switch must snap to 0, and waitUntil polls until the plug-in's round has
    // applied it.
    px3test::runOnMessageThread ([&] { params[17]->setValue (0.45f); }); // 2 In
    EXPECT_TRUE (px3test::waitUntil ([&] { return params[17]->getValue() == 0.0f; }));

    const auto changes = watcher.changes();
    ASSERT_FALSE (changes.empty());
    // The last change the host heard is the snapped value of that switch, reported inside a
    // gesture.
    EXPECT_EQ (changes.back().index, 17);
    EXPECT_EQ (changes.back().value, 0.0f);
    EXPECT_TRUE (changes.back().insideGesture);
}
