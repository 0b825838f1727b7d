// Arbitrary bytes as the state block a host hands back: truncated, oversized, of another product
// or garbage. Nothing may crash; every parameter stays a value inside its range; the state saved
// afterwards is always a complete block of ours.
#include "FuzzHome.h"
#include "FuzzJuce.h"
#include "PluginProcessor.h"

#include <cmath>
#include <cstdlib>

namespace
{
AudioPluginAudioProcessor& processor()
{
    static auto* instance = new AudioPluginAudioProcessor(); // kept for the whole run
    return *instance;
}

void check (bool condition)
{
    if (! condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    useTemporaryHome();
    initialiseJuceForFuzzing();
    processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = processor();
    p.setStateInformation (data, (int) size);

    for (auto* parameter : p.getParameters())
    {
        const auto value = parameter->getValue();
        check (std::isfinite (value) && value >= 0.0f && value <= 1.0f);
    }

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    check (xml != nullptr && xml->hasTagName ("VadedureViridizav"));
    check (xml->getChildByName ("DEVICE") != nullptr);
    return 0;
}
