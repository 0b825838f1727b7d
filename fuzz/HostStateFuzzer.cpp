// Arbitrary bytes as the state block a host hands back: truncated, oversized, of another product
// or garbage. Nothing may crash; every parameter stays a value inside its range; the state saved
// afterwards is always a complete block of ours, the compare slots last.
#include "FuzzHome.h"
#include "FuzzJuce.h"
#include "PluginProcessor.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    useTemporaryHome();
    initialiseJuceForFuzzing();
    fuzzedProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = fuzzedProcessor();
    p.setStateInformation (data, (int) size);

    for (auto* parameter : p.getParameters())
    {
        const auto value = parameter->getValue();
        fuzzCheck (std::isfinite (value) && value >= 0.0f && value <= 1.0f);
    }

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    fuzzCheck (xml != nullptr && xml->hasTagName ("VadedureViridizav"));
    fuzzCheck (xml->getChildByName ("DEVICE") != nullptr);

    const auto* slots = xml->getChildElement (xml->getNumChildElements() - 1);
    fuzzCheck (slots != nullptr && slots->hasTagName ("COMPARE") && slots->getNumChildElements() == p.getParameters().size());
    return 0;
}
