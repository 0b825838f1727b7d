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
} // namespace px3host
