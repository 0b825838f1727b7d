#pragma once

// How the host's parameters map to the unit's controls, for tests that compare the two.
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace px3host
{
// The unit's index of each control of a channel, in host order.
constexpr std::array<int, 17> unitIndexOfHostIndex { 10, 6, 0, 1, 2, 3, 4, 5, 12, 13, 14, 9, 8, 16, 15, 11, 7 };
constexpr int channelControls = 17;

// A channel control's value on the unit is 0..40: the position of a gain or frequency, 0 or 40 for
// a switch. The host's normalised value is that value over 40.
constexpr int highestUnitValue = 40;

inline int unitIndexOf (int hostIndex)
{
    return unitIndexOfHostIndex[(size_t) (hostIndex % channelControls)] + (hostIndex / channelControls) * channelControls;
}

inline bool isSwitch (int unitIndex)
{
    return unitIndex % channelControls >= 10;
}

inline int randomUnitValue (int unitIndex, std::mt19937& rng)
{
    return isSwitch (unitIndex) ? (int) (rng() % 2) * highestUnitValue : (int) (rng() % (highestUnitValue + 1));
}

// Channel controls where the unit's image and the host disagree, as "host index: unit value / host value".
template <typename Image>
std::vector<std::string> differences (const Image& image, const juce::AudioProcessor& instance)
{
    std::vector<std::string> found;
    for (int hostIndex = 0; hostIndex < 2 * channelControls; ++hostIndex)
    {
        const auto unitIndex = (size_t) unitIndexOf (hostIndex);
        const auto hostValue = instance.getParameters()[hostIndex]->getValue() * (float) highestUnitValue;
        if (unitIndex >= image.size() || std::abs ((float) image[unitIndex] - hostValue) > 0.01f)
            found.push_back (std::to_string (hostIndex) + ": " + (unitIndex < image.size() ? std::to_string ((int) image[unitIndex]) : "-")
                             + " / " + std::to_string (hostValue));
    }
    return found;
}

inline std::string joined (const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}
} // namespace px3host
