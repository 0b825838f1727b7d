#pragma once

#include <juce_core/juce_core.h>

namespace px3test
{
// Bytes that made JUCE 7.0.5's XmlDocument spin for ever in readChildElements (found by the preset
// fuzzer, whose first input byte picks the channel: the file held the rest). Not UTF-8.
inline juce::MemoryBlock documentThatHungJuceParser()
{
    juce::MemoryOutputStream input;
    juce::Base64::convertFromBase64 (input, "zTx5Pv////95eXlpaWk8P//FPXl5eXlpaWk8Pz7/318wAHl5MHA=");
    jassert (input.getDataSize() == 38);
    return { static_cast<const char*> (input.getData()) + 1, input.getDataSize() - 1 };
}
} // namespace px3test
