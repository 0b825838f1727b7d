/*
 * Builds and reads plug-in state blocks for hosted instances, and drives those instances the way a
 * host would, running state, editor and listener calls through px3test::runOnMessageThread. The
 * plug-in's own block is an XML element whose DEVICE child holds device_name and auto_connect,
 * packed with copyXmlToBinary. The VST3 project wraps that block in base64 inside an IComponent
 * element, while the LV2 state holds it as a base64 string after a fixed property prefix, which
 * lv2BlockIn locates. WindowOnScreen opens the editor in its constructor and closes it in its
 * destructor. ParameterWatcher records value changes under a mutex, each marked by whether a
 * gesture on that index is open.
 */
#include "HostedInstance.h"

#include "ScreenPixels.h"

namespace px3host
{
namespace
{
juce::File settingsFile()
{
    // Resolved anew on each call, so writeSettings and removeSettings always touch the same path.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Velmora_Audio/Pellaro_PX3_Control/settings.xml");
}

// The plug-in's own state block, as every format carries it: default parameters and a unit.
juce::MemoryBlock pluginBlockNaming (const juce::String& deviceName, bool autoConnect)
{
    juce::XmlElement state ("VadedureViridizav");
    auto* device = state.createNewChildElement ("DEVICE");
    device->setAttribute ("device_name", deviceName);
    // auto_connect is stored as the text on or off, and deviceNamedIn hands it back as that text
    // rather than as a bool.
    device->setAttribute ("auto_connect", autoConnect ? "on" : "off");

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

// Gives two empty strings when the block does not unpack to XML or has no DEVICE child, so a block
// without a device reads the same as one with empty attributes.
std::pair<juce::String, juce::String> deviceNamedIn (const juce::MemoryBlock& pluginBlock)
{
    const auto state = juce::AudioProcessor::getXmlFromBinary (pluginBlock.getData(), (int) pluginBlock.getSize());
    const auto* device = state != nullptr ? state->getChildByName ("DEVICE") : nullptr;
    if (device == nullptr)
        return {};

    return { device->getStringAttribute ("device_name"), device->getStringAttribute ("auto_connect") };
}

// JUCE's LV2 wrapper keeps the block as one base64 string property of the LV2 state.
const juce::String lv2BlockProperty = juce::String (PX3_LV2_URI) + ":StateString> \"";

// The range starts just after the prefix, which ends with the opening quote, and stops at the next
// double quote. If the prefix sits at 10 and is 30 characters long, begin is 40, and a quote at
// 100 gives [40, 100). With no prefix the range is empty at 0. With no closing quote indexOfChar
// returns -1, and jmax turns that into an empty range at begin.
juce::Range<int> lv2BlockIn (const juce::String& lv2State)
{
    const auto start = lv2State.indexOf (lv2BlockProperty);
    if (start < 0)
        return {};

    const auto begin = start + lv2BlockProperty.length();
    return { begin, juce::jmax (begin, lv2State.indexOfChar (begin, '"')) };
}
} // namespace

// ASSERT_TRUE in a void helper returns only from this function on failure, not from the calling
// test.
void writeSettings (bool discoveryOn)
{
    const auto file = settingsFile();
    // replaceWithText cannot create the file when its folders do not exist yet.
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<globalSettings enableNetworkDiscovery=\"")
                                       + (discoveryOn ? "1" : "0") + "\"/>\r\n"));
}

void removeSettings()
{
    settingsFile().deleteFile();
}

// The plug-in block goes in as base64 text under IComponent, and the outer element is then packed
// again with copyXmlToBinary: the same layout that savedDevice unpacks.
juce::MemoryBlock projectNaming (const juce::String& deviceName, bool autoConnect)
{
    // JUCE's VST3 hosting keeps the component's stream as base64 text.
    juce::XmlElement project ("VST3PluginState");
    project.createNewChildElement ("IComponent")->addTextElement (pluginBlockNaming (deviceName, autoConnect).toBase64Encoding());

    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (project, out);
    return out;
}

std::pair<juce::String, juce::String> savedDevice (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock project;
    px3test::runOnMessageThread ([&] { instance.getStateInformation (project); });

    const auto outer = juce::AudioProcessor::getXmlFromBinary (project.getData(), (int) project.getSize());
    // A project that does not unpack, or that has no IComponent child, yields two empty strings.
    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock pluginBlock;
    pluginBlock.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());
    return deviceNamedIn (pluginBlock);
}

// Starts from the instance's own LV2 state, so every other property stays as the instance wrote
// it. Only the base64 value between the quotes is swapped for a block naming the given device with
// default parameters.
juce::MemoryBlock lv2ProjectNaming (juce::AudioPluginInstance& instance, const juce::String& deviceName, bool autoConnect)
{
    juce::MemoryBlock own;
    px3test::runOnMessageThread ([&] { instance.getStateInformation (own); });

    auto text = own.toString();
    const auto block = lv2BlockIn (text);
    // A non-fatal check, which prints the whole state text when the property is not found.
    EXPECT_FALSE (block.isEmpty()) << text;
    text = text.replaceSection (block.getStart(), block.getLength(), pluginBlockNaming (deviceName, autoConnect).toBase64Encoding());
    // getNumBytesAsUTF8 excludes the terminating null, so the block holds the text bytes only.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// Gives null when the decoded value is not a binary XML block, including when lv2BlockIn finds
// nothing and the range is empty.
std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::MemoryBlock& lv2State)
{
    const auto text = lv2State.toString();
    const auto block = lv2BlockIn (text);
    juce::MemoryBlock pluginBlock;
    pluginBlock.fromBase64Encoding (text.substring (block.getStart(), block.getEnd()));
    return juce::AudioProcessor::getXmlFromBinary (pluginBlock.getData(), (int) pluginBlock.getSize());
}

void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& project)
{
    px3test::runOnMessageThread ([&] { instance.setStateInformation (project.getData(), (int) project.getSize()); });
}

// Gives null when the plug-in makes no editor. Otherwise the editor gets its own desktop peer with
// a title bar, so it shows as a top-level window.
juce::AudioProcessorEditor* openEditor (juce::AudioPluginInstance& instance)
{
    juce::AudioProcessorEditor* editor = nullptr;
    px3test::runOnMessageThread ([&] {
        editor = instance.createEditorIfNeeded();
        if (editor != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
    });
    return editor;
}

void closeEditor (juce::AudioPluginInstance& instance, juce::AudioProcessorEditor* editor)
{
    px3test::runOnMessageThread ([&] {
        // The processor is told first, so it drops its pointer to the editor before the editor is
        // destroyed.
        instance.editorBeingDeleted (editor);
        delete editor;
    });
}

WindowOnScreen::WindowOnScreen (juce::AudioPluginInstance& instanceToShow) : instance (instanceToShow)
{
    editor = openEditor (instance);
    if (editor == nullptr)
        return;

    px3test::runOnMessageThread ([&] {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        // Puts the window 10 pixels in from the primary display's bottom-right corner, but never
        // past its top-left. On a 1920 by 1080 display, an 1100 by 700 editor lands at 810, 370;
        // an editor wider than the display sits at the left edge.
        editor->setTopLeftPosition (std::max (screen.getX(), screen.getRight() - editor->getWidth() - 10),
                                    std::max (screen.getY(), screen.getBottom() - editor->getHeight() - 10));
        // waitUntilShown offsets its patch from the position the window reports.
        position = editor->getScreenPosition();
    });
}

bool WindowOnScreen::waitUntilShown() const
{
    // A patch of the status line between its text and the scaling selector: the window's
    // background colour there, whatever the status says.
    constexpr int x = 850, y = 650, width = 150, height = 20;
    // Needs all 3000 pixels of the 150 by 20 patch to match, counted by pixelsLike. With no
    // editor, isOpen is false and no wait happens.
    return isOpen() && px3test::waitUntil ([this] {
        return px3test::pixelsLike (position.x + x, position.y + y, width, height, 0x2B2B2B, 8) == width * height;
    });
}

WindowOnScreen::~WindowOnScreen()
{
    if (editor != nullptr)
        closeEditor (instance, editor);
}

void runAudio (juce::AudioPluginInstance& instance, int blocks)
{
    // The buffer is cleared before each block, so every block processes silence; the MIDI buffer
    // stays empty.
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        instance.processBlock (buffer, midi);
    }
}

ParameterWatcher::ParameterWatcher (juce::AudioPluginInstance& i) : instance (i)
{
    // The destructor removes these listeners through the same instance reference, so the watcher
    // must be destroyed before the instance.
    px3test::runOnMessageThread ([this] { for (auto* p : instance.getParameters()) p->addListener (this); });
}

ParameterWatcher::~ParameterWatcher()
{
    px3test::runOnMessageThread ([this] { for (auto* p : instance.getParameters()) p->removeListener (this); });
}

// Returns a copy taken under the lock, so callers can read it while callbacks keep arriving.
std::vector<ParameterWatcher::Change> ParameterWatcher::changes() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return seen;
}

void ParameterWatcher::clear()
{
    std::lock_guard<std::mutex> lock (mutex);
    seen.clear();
}

// Parameter callbacks can come from whichever thread changes a value, hence the lock. A change
// counts as inside a gesture when its index has an open gesture.
void ParameterWatcher::parameterValueChanged (int index, float value)
{
    std::lock_guard<std::mutex> lock (mutex);
    const auto inside = std::find (openGestures.begin(), openGestures.end(), index) != openGestures.end();
    seen.push_back ({ index, value, inside });
}

// Open gestures are kept as a list, so two starts on one index need two ends before changes stop
// counting as inside. An end with no open gesture is ignored.
void ParameterWatcher::parameterGestureChanged (int index, bool starting)
{
    std::lock_guard<std::mutex> lock (mutex);
    if (starting)
        openGestures.push_back (index);
    else if (const auto found = std::find (openGestures.begin(), openGestures.end(), index); found != openGestures.end())
        openGestures.erase (found);
}
} // namespace px3host
