// The A/B comparison of the built bundle in a host: settings switched by clicks in its window, as
// the host records them, and the project saved afterwards, which the bundle under test restores
// exactly as the same project without the comparison. With PX3_VST3_BUNDLE naming the bundle of a
// build from before the comparison, this shows that such a build still restores new projects
// fully. Runs under Xvfb.
#include "HostedInstance.h"
#include "ScreenPointer.h"

#include <set>

namespace
{
// The compare and copy buttons, in window coordinates at 100%.
constexpr int compareButtonX = 995 + 15, copyButtonX = 995 + 62, compareBarY = 42 + 12;

std::unique_ptr<juce::XmlElement> projectBeforeCompare()
{
    return juce::parseXML (juce::File (PX3_TEST_FIXTURES).getChildFile ("project-before-compare.xml"));
}

// A plug-in state as JUCE's VST3 hosting keeps it: the component's stream as base64 text.
juce::MemoryBlock hostProject (const juce::XmlElement& pluginState)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (pluginState, block);

    juce::XmlElement project ("VST3PluginState");
    project.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());

    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (project, out);
    return out;
}

std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock project;
    px3test::runOnMessageThread ([&] { instance.getStateInformation (project); });

    const auto outer = juce::AudioProcessor::getXmlFromBinary (project.getData(), (int) project.getSize());
    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock block;
    block.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

const juce::XmlElement* slotsIn (const std::unique_ptr<juce::XmlElement>& state)
{
    return state != nullptr ? state->getChildByName ("COMPARE") : nullptr;
}

// Clicks until the instance shows that it took the click: a window that a busy X server has not
// mapped yet takes none. A click is repeated only after one would long have shown.
bool clickUntil (juce::Point<int> at, const std::function<bool()>& taken)
{
    for (int attempt = 0; attempt < 3; ++attempt)
        if (! px3test::clickOnScreen (at.x, at.y) || px3test::waitUntil (taken, std::chrono::seconds (4)))
            return taken();

    return false;
}

std::vector<float> valuesOf (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* p : instance.getParameters())
        values.push_back (p->getValue());
    return values;
}
} // namespace

TEST (CompareInHost, ASwitchIsRecordedAndItsProjectRestoresLikeTheSameProjectWithoutTheComparison)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    // This build writes the project.
    auto writer = px3host::load (px3host::builtBundle());
    ASSERT_NE (writer, nullptr);
    const auto old = projectBeforeCompare();
    ASSERT_NE (old, nullptr);
    px3host::restore (*writer, hostProject (*old));
    const auto a = valuesOf (*writer);

    const px3host::WindowOnScreen shown (*writer);
    ASSERT_TRUE (shown.isOpen());
    const auto window = shown.topLeft();
    ASSERT_TRUE (shown.waitUntilShown());
    px3test::drainMessageThread();

    // B starts as a copy of the restored setting; A then changes from the host (1 Input Gain,
    // 2 Low Gain, Mode).
    auto& params = writer->getParameters();
    const std::set<int> moved { 1, 20, 34 };
    for (const auto index : moved)
        params[index]->setValue (a[(size_t) index] < 0.5f ? 1.0f : 0.0f);
    px3host::runAudio (*writer);
    ASSERT_NE (valuesOf (*writer), a);

    px3host::ParameterWatcher watcher (*writer);
    ASSERT_TRUE (clickUntil (window + juce::Point<int> (compareButtonX, compareBarY), [&] {
        const auto state = pluginStateOf (*writer);
        const auto* slots = slotsIn (state);
        return slots != nullptr && slots->getStringAttribute ("active") == "B";
    }));
    ASSERT_TRUE (px3test::waitUntil ([&] { return valuesOf (*writer) == a; }, std::chrono::seconds (10))) << "B did not become live";

    std::set<int> changed;
    for (const auto& c : watcher.changes())
    {
        EXPECT_TRUE (c.insideGesture) << "parameter " << c.index;
        changed.insert (c.index);
    }
    EXPECT_EQ (changed, moved);

    // Copying B over A: the saved project holds the restored setting twice.
    std::unique_ptr<juce::XmlElement> saved;
    ASSERT_TRUE (clickUntil (window + juce::Point<int> (copyButtonX, compareBarY), [&] {
        saved = pluginStateOf (*writer);
        const auto* slots = slotsIn (saved);
        if (slots == nullptr || slots->getStringAttribute ("active") != "B")
            return false;
        for (const auto* param : old->getChildWithTagNameIterator ("PARAM"))
            if (slots->getChildByAttribute ("id", param->getStringAttribute ("id"))->getStringAttribute ("value")
                != param->getStringAttribute ("value"))
                return false;
        return true;
    })) << (saved != nullptr ? saved->toString() : "no state");
    ASSERT_EQ (saved->getNumChildElements(), 37);
    EXPECT_EQ (saved->getChildElement (36)->getTagName(), "COMPARE");

    // The bundle under test restores it, and the same project in the form it had before.
    juce::XmlElement oldForm (*saved);
    oldForm.removeChildElement (oldForm.getChildByName ("COMPARE"), true);

    auto reader = px3host::load();
    auto reference = px3host::load();
    ASSERT_NE (reader, nullptr);
    ASSERT_NE (reference, nullptr);
    px3host::restore (*reader, hostProject (*saved));
    px3host::restore (*reference, hostProject (oldForm));

    EXPECT_EQ (valuesOf (*reader), a);
    EXPECT_EQ (valuesOf (*reference), a);

    EXPECT_EQ (px3host::savedDevice (*reader).first, old->getChildByName ("DEVICE")->getStringAttribute ("device_name"));
    EXPECT_EQ (px3host::savedDevice (*reader), px3host::savedDevice (*reference));

    // What it saves again begins with the same root and children.
    const auto again = pluginStateOf (*reader);
    ASSERT_NE (again, nullptr);
    ASSERT_GE (again->getNumChildElements(), 36);
    EXPECT_EQ (again->getTagName(), saved->getTagName());
    for (int i = 0; i < 35; ++i)
        EXPECT_TRUE (again->getChildElement (i)->isEquivalentTo (saved->getChildElement (i), false)) << i;
}
