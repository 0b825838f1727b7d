// The state image side of ParameterGenerator: parameters to the unit's byte image and back.
#include "../ParameterGenerator.h"

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
constexpr int lastChannelIndex = 33;
constexpr int highestChannelValue = 40;
constexpr int highestMode = 2;
} // namespace

bool ParameterGenerator::isHardwareValueInRange (int index, int hardwareValue)
{
    if (index < 0 || index > modeHardwareIndex || hardwareValue < 0)
        return false;

    return hardwareValue <= (index <= lastChannelIndex ? highestChannelValue : highestMode);
}

float ParameterGenerator::scaleBack (float hardwareValue, int index)
{
    const auto id = parameterIdsByIndex.find (index);
    if (id == parameterIdsByIndex.end())
        return 0.0f;

    const auto& descriptor = parameterMap.at (id->second);
    return descriptor.converter != nullptr ? descriptor.converter->scaleFromHardware ((int) hardwareValue) : 0.0f;
}

void ParameterGenerator::getStateFromCopy (std::vector<juce::uint8>& image, juce::ValueTree& state)
{
    for (const auto& [index, id] : parameterIdsByIndex)
    {
        const auto& descriptor = parameterMap.at (id);
        if (descriptor.converter == nullptr || (size_t) descriptor.hardwareIndex >= image.size())
            continue;

        const auto child = state.getChildWithProperty (idProperty, juce::String (id));
        const auto value = child.isValid() ? (double) child.getProperty (valueProperty, 0.0) : 0.0;
        image[descriptor.hardwareIndex] = (juce::uint8) (descriptor.converter->scaleToHardware ((float) value) & 0xff);
    }
}

void ParameterGenerator::restoreHardwareState (std::vector<juce::uint8>& image, juce::AudioProcessorValueTreeState& parameters)
{
    auto copy = parameters.copyState();

    for (int i = 0; i < (int) parameterIdsByIndex.size() && i < (int) image.size(); ++i)
    {
        // A byte the unit cannot mean (a damaged or foreign image) changes nothing.
        if (! isHardwareValueInRange (i, image[(size_t) i]))
            continue;

        const auto& id = parameterIdsByIndex.at (i);
        const auto x = scaleBack (image[(size_t) i], i);

        // Compared with the copy just taken rather than through getParameterAsValue, which would
        // attach a listener to the live state.
        auto child = copy.getChildWithProperty (idProperty, juce::String (id));
        if (child.isValid() && child.getProperty (valueProperty) != juce::var (x))
            child.setProperty (valueProperty, juce::String (x), nullptr);
    }

    parameters.replaceState (copy);
}
