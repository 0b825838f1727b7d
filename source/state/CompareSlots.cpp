#include "CompareSlots.h"

#include <cmath>
#include <map>

namespace
{
const juce::Identifier activeAttribute { "active" };
const juce::Identifier parameterTag { "PARAM" };
const juce::Identifier idAttribute { "id" };
const juce::Identifier valueAttribute { "value" };

// [sign] digits [. digits] [e [sign] digits], with a digit before or after the point.
bool isPlainNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    const auto digits = [&p] { int n = 0; for (; p.isDigit(); ++p) ++n; return n; };

    if (*p == '-' || *p == '+') ++p;
    auto mantissa = digits();
    if (*p == '.') { ++p; mantissa += digits(); }
    if (mantissa == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+') ++p;
        if (digits() == 0)
            return false;
    }

    return p.isEmpty();
}

// A stored real value as a host would send it: a plain finite number within the control's range.
std::optional<float> readValue (const juce::String& text, const juce::RangedAudioParameter& parameter)
{
    if (! isPlainNumber (text))
        return {};

    const auto value = (float) text.getDoubleValue();
    const auto& range = parameter.getNormalisableRange();
    if (! std::isfinite (value) || value < juce::jmin (range.start, range.end) || value > juce::jmax (range.start, range.end))
        return {};

    return parameter.convertTo0to1 (value);
}
} // namespace

CompareSlots::CompareSlots (juce::AudioProcessorValueTreeState& state)
{
    // The mode goes first, so that the channel values are set under the mode they belong to.
    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters.insert (ranged->paramID == "mode" ? parameters.begin() : parameters.end(), ranged);

    slots.other = liveValues();
}

bool CompareSlots::isBActive() const
{
    const juce::ScopedLock sl (lock);
    return slots.bActive;
}

std::vector<float> CompareSlots::liveValues() const
{
    std::vector<float> values;
    values.reserve (parameters.size());
    for (const auto* parameter : parameters)
        values.push_back (parameter->getValue());
    return values;
}

void CompareSlots::copyToOther()
{
    const auto live = liveValues();
    const juce::ScopedLock sl (lock);
    slots.other = live;
}

void CompareSlots::switchSlots (IRemoteControl& unit)
{
    // The slots change first: a project saved meanwhile keeps the setting being left.
    std::vector<float> target = liveValues();
    {
        const juce::ScopedLock sl (lock);
        std::swap (target, slots.other);
        slots.bActive = ! slots.bActive;
    }

    // No lock is held while the host hears of the changes.
    switching.store (true, std::memory_order_release);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto& parameter = *parameters[i];
        if (parameter.getValue() == target[i])
            continue;

        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (target[i]);
        parameter.endChangeGesture();
    }
    switching.store (false, std::memory_order_release);

    // The worker reads the parameters when it carries this out, so the unit ends up with exactly
    // the slot, whatever it held before.
    unit.sendState();
    sendChangeMessage();
}

void CompareSlots::appendTo (juce::XmlElement& root) const
{
    Slots copy;
    {
        const juce::ScopedLock sl (lock);
        copy = slots;
    }

    auto* element = root.createNewChildElement (elementName);
    element->setAttribute (activeAttribute, copy.bActive ? "B" : "A");

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto* value = element->createNewChildElement (parameterTag.toString());
        value->setAttribute (idAttribute, parameters[i]->paramID);
        value->setAttribute (valueAttribute, parameters[i]->convertFrom0to1 (copy.other[i]));
    }
}

void CompareSlots::restoreFrom (const juce::XmlElement& root)
{
    const auto* element = root.getChildByName (elementName);
    auto restored = element != nullptr ? readSlots (*element) : std::nullopt;
    if (! restored.has_value())
        restored = Slots { liveValues(), false };

    {
        const juce::ScopedLock sl (lock);
        slots = std::move (*restored);
    }

    sendChangeMessage();
}

std::optional<CompareSlots::Slots> CompareSlots::readSlots (const juce::XmlElement& element) const
{
    // All or nothing: a slot with a value missing or out of range is not a setting anyone made.
    const auto active = element.getStringAttribute (activeAttribute);
    if (active != "A" && active != "B")
        return {};

    std::map<juce::String, juce::String> stored;
    for (const auto* child : element.getChildWithTagNameIterator (parameterTag.toString()))
        if (child->hasAttribute (idAttribute))
            if (! stored.emplace (child->getStringAttribute (idAttribute), child->getStringAttribute (valueAttribute)).second)
                return {};

    if (stored.size() != parameters.size())
        return {};

    Slots result { {}, active == "B" };
    for (const auto* parameter : parameters)
    {
        const auto found = stored.find (parameter->paramID);
        const auto value = found != stored.end() ? readValue (found->second, *parameter) : std::nullopt;
        if (! value.has_value())
            return {};

        result.other.push_back (*value);
    }

    return result;
}
