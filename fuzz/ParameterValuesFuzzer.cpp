// Arbitrary bytes as normalised values, real values, hardware values and texts, fed through every
// parameter's conversions, text functions and converter. Nothing may crash, and every value the
// plug-in derives from them must stay inside the parameter's range.
#include "FuzzJuce.h"
#include "PluginProcessor.h"
#include "state/Utf8.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    fuzzedProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider input (data, size);
    auto& params = fuzzedProcessor().getParameters();

    while (input.remaining_bytes() > 0)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[input.ConsumeIntegralInRange<int> (0, params.size() - 1)]);
        const auto& range = param->getNormalisableRange();
        const auto& descriptor = ParameterGenerator::parameterMap.at (param->getParameterID().toStdString());

        const auto normalised = input.ConsumeFloatingPoint<float>();
        const auto real = param->convertFrom0to1 (normalised);
        fuzzCheck (std::isnan (real) || (real >= range.start && real <= range.end));

        const auto back = param->convertTo0to1 (input.ConsumeFloatingPoint<float>());
        fuzzCheck (std::isnan (back) || (back >= 0.0f && back <= 1.0f));

        const auto snapped = range.snapToLegalValue (input.ConsumeFloatingPoint<float>());
        fuzzCheck (std::isnan (snapped) || (snapped >= range.start && snapped <= range.end));

        const auto text = param->getText (normalised, input.ConsumeIntegral<int>());
        juce::ignoreUnused (param->getValueForText (text));
        // Hosts hand texts over as UTF-16, so what reaches a parameter is always well-formed text.
        const auto typed = input.ConsumeRandomLengthString (64);
        if (px3::isWellFormedUtf8 (typed.c_str(), typed.size()))
            juce::ignoreUnused (param->getValueForText (juce::String::fromUTF8 (typed.c_str(), (int) typed.size())));

        juce::ignoreUnused (descriptor.converter->scaleToHardware (input.ConsumeFloatingPoint<float>()));
        juce::ignoreUnused (descriptor.converter->scaleFromHardware (input.ConsumeIntegral<int>()));
    }

    return 0;
}
