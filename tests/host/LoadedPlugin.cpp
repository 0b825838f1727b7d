#include "LoadedPlugin.h"

#include <gtest/gtest.h>

namespace px3host
{
juce::File bundle()
{
    // <bundle>.vst3/Contents/<arch>-linux/<name>.so
    return juce::File (PX3_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::PluginDescription> describe()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    px3test::runOnMessageThread ([&] { format.findAllTypesForFile (types, bundle().getFullPathName()); });

    if (types.size() != 1)
        return {};

    return std::make_unique<juce::PluginDescription> (*types[0]);
}

Instance load (double sampleRate, int blockSize)
{
    const auto description = describe();
    if (description == nullptr)
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    auto created = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;

    Instance instance (created.release());
    if (instance != nullptr)
        px3test::runOnMessageThread ([&] { instance->prepareToPlay (sampleRate, blockSize); });

    return instance;
}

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
        format.searchPathsForPlugins (juce::FileSearchPath (lv2Bundle().getParentDirectory().getFullPathName()), false, false);

        juce::OwnedArray<juce::PluginDescription> types;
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
} // namespace px3host
