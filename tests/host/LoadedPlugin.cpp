/*
 * Finds the plug-in bundle under test and creates instances from it through JUCE's VST3 format
 * and, when LV2 hosting is built in, its LV2 format. describe scans the bundle on the message
 * thread and gives a description only when exactly one type is found. load turns that description
 * into an instance and prepares it on the message thread. A failed scan or creation yields a null
 * Instance, whose deleter later destroys any instance on the message thread.
 */
#include "LoadedPlugin.h"

#include <gtest/gtest.h>

namespace px3host
{
// Climbs from the binary to its arch folder, then to Contents, then to the bundle.
juce::File builtBundle()
{
    // <bundle>.vst3/Contents/<arch>-linux/<name>.so
    return juce::File (PX3_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::File bundle()
{
    // An unset or empty variable falls back to this build's bundle.
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("PX3_VST3_BUNDLE", {});
    return chosen.isNotEmpty() ? juce::File (chosen) : builtBundle();
}

namespace
{
// JUCE 7.0.5's VST3 hosting takes the bundle on Linux, and the module file inside it on Windows.
juce::String moduleOf (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    return bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName()).getFullPathName();
   #else
    return bundle.getFullPathName();
   #endif
}
} // namespace

std::unique_ptr<juce::PluginDescription> describe (const juce::File& bundleToDescribe)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    px3test::runOnMessageThread ([&] { format.findAllTypesForFile (types, moduleOf (bundleToDescribe)); });

    // No type, or more than one, gives null, so load never has to choose between types.
    if (types.size() != 1)
        return {};

    return std::make_unique<juce::PluginDescription> (*types[0]);
}

Instance load (double sampleRate, int blockSize)
{
    return load (bundle(), sampleRate, blockSize);
}

Instance load (const juce::File& bundleToLoad, double sampleRate, int blockSize)
{
    const auto description = describe (bundleToLoad);
    if (description == nullptr)
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    auto created = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
    // A non-fatal check that reports the error text. created may still be null, in which case load
    // returns a null Instance.
    EXPECT_TRUE (error.isEmpty()) << error;

    // The raw pointer moves into Instance, so the deleter that runs on the message thread destroys
    // it.
    Instance instance (created.release());
    if (instance != nullptr)
        px3test::runOnMessageThread ([&] { instance->prepareToPlay (sampleRate, blockSize); });

    return instance;
}

#if JUCE_PLUGINHOST_LV2
juce::File lv2Bundle()
{
    return juce::File (PX3_LV2_BINARY).getParentDirectory();
}

Instance loadLv2 (double sampleRate, int blockSize)
{
    Instance instance;

    px3test::runOnMessageThread ([&]
    {
        juce::LV2PluginFormat format;
        // Searches only the folder holding the bundle, synchronously and without recursion, so no
        // other LV2 folders are scanned.
        format.searchPathsForPlugins (juce::FileSearchPath (lv2Bundle().getParentDirectory().getFullPathName()), false, false);

        juce::OwnedArray<juce::PluginDescription> types;
        // After the search, the type is looked up by its URI rather than by a file path.
        format.findAllTypesForFile (types, PX3_LV2_URI);
        if (types.size() != 1)
            return;

        juce::String error;
        auto created = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        instance.reset (created.release());

        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);
    });

    return instance;
}
#endif
} // namespace px3host
