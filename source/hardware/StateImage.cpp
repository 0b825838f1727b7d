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

void ParameterGenerator::getStateImage (std::vector<juce::uint8>& image, const juce::AudioProcessorValueTreeState& parameters)
{
    // The parameters' live values, without a lock or an allocation: the value tree lags behind
    // them until its next flush.
    for (const auto& [index, id] : parameterIdsByIndex)
    {
        const auto& descriptor = parameterMap.at (id);
        auto* value = parameters.getRawParameterValue (id.c_str());
        if (descriptor.converter == nullptr || value == nullptr || (size_t) descriptor.hardwareIndex >= image.size())
            continue;

        image[descriptor.hardwareIndex] = (juce::uint8) (descriptor.converter->scaleToHardware (value->load()) & 0xff);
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
