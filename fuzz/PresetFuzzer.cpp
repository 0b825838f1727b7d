// Arbitrary bytes as a preset file, loaded into one channel. Nothing may crash, and a preset only
// ever changes the channel it is loaded into: the other channel and the mode stay as they were.
#include "FuzzHome.h"
#include "FuzzJuce.h"
#include "PluginProcessor.h"
#include "state/PresetManager.h"

#include <cmath>
#include <cstdlib>

namespace
{
PresetManager& presets()
{
    static auto* manager = new PresetManager (fuzzedProcessor().getParameterState());
    return *manager;
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    useTemporaryHome();
    initialiseJuceForFuzzing();
    presets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const auto channel = juce::String ((data[0] & 1) != 0 ? "right" : "left");
    const auto other = channel == "left" ? "right" : "left";

    auto& manager = presets();
    manager.getFolder().getChildFile ("fuzzed.preset").replaceWithData (data + 1, size - 1);

    auto& parameters = fuzzedProcessor().getParameterState();
    std::map<juce::String, float> before;
    for (const auto& [id, descriptor] : ParameterGenerator::parameterMap)
        if (auto* parameter = parameters.getParameter (id))
            before[id] = parameter->getValue();

    manager.loadPreset ("fuzzed", channel);

    for (const auto& [id, value] : before)
    {
        const auto now = parameters.getParameter (id)->getValue();
        fuzzCheck (std::isfinite (now) && now >= 0.0f && now <= 1.0f);
        if (id == "mode" || id.endsWith (other))
            fuzzCheck (now == value);
    }
    return 0;
}
