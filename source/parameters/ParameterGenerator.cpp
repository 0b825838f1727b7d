/*
 * Builds and serves the plug-in's parameter descriptors. The first constructed instance fills the
 * shared map with a left and a right id for each control name, plus the mode. It then builds a
 * host layout once, to install each frequency and mode converter on its descriptor. Each instance
 * then keeps its own index-to-id map, which the byte-image methods use to convert between live
 * values and one byte per hardware index. The left/right pairing in the descriptors drives the
 * channel-copy methods. The map must be filled before any other method looks an id up, because
 * lookups use at(), which throws on a missing key.
 */
#include "ParameterGenerator.h"

#include "ParameterLifetime.h"
#include "FrequencyTables.h"
#include "SteppedParameters.h"

#include <mutex>

// Position in this list sets the hardware index: name i gets index i on the left and 17 + i on the
// right, so left ids take 0..16 and right ids 17..33.
const std::vector<std::string> ParameterGenerator::eqParameters {
    "lo", "mid", "hi", "gain_lo", "gain_mid", "gain_hi", "gain_input", "gain_output", "lo_cut", "hi_cut",
    "in_button", "ins_button", "lo_switch", "mid_switch", "hi_switch", "lo_cut_switch", "hi_cut_switch"
};

// Must hold every name in eqParameters, because fillParameterMap reads labels with at(), which
// throws on a missing key.
const std::map<std::string, std::string> ParameterGenerator::eqParameterLabels {
    { "lo", "Low Freq" },           { "mid", "Mid Freq" },          { "hi", "Hi Freq" },
    { "gain_lo", "Low Gain" },      { "gain_mid", "Mid Gain" },     { "gain_hi", "Hi Gain" },
    { "gain_input", "Input Gain" }, { "gain_output", "Output Gain" },
    { "lo_cut", "LoCut Freq" },     { "hi_cut", "HiCut Freq" },
    { "in_button", "In" },          { "ins_button", "Insert In" },
    { "lo_switch", "Low In" },      { "mid_switch", "Mid In" },     { "hi_switch", "Hi In" },
    { "lo_cut_switch", "LoCut In" }, { "hi_cut_switch", "HiCut In" }
};

// No host parameters: these names only appear as keys in preset files.
const std::vector<std::string> ParameterGenerator::dynamicsParameters {
    "dynamics_mode1", "dynamics_mode2", "dynamics_mode3", "dynamics_mode4", "dynamics_mode5",
    "dynamics_mode2_gain", "dynamics_mode3_gain", "dynamics_mode4_gain",
    "dynamics_button1", "dynamics_button2", "dynamics_button3", "dynamics_button4", "dynamics_button5",
    "dynamics_button6", "dynamics_button7", "dynamics_button8", "dynamics_button9", "dynamics_button10"
};

// Order must match the numeric ChannelMode values, because channelMode casts the rounded choice
// index straight to that enum.
const juce::StringArray ParameterGenerator::modes { "Dual Mono", "Stereo", "Mid Side" };

std::map<std::string, AudioParameter> ParameterGenerator::parameterMap;

const juce::NormalisableRange<float>& ParameterGenerator::range20db()
{
    // From -20 to 20 dB in 1 dB steps with a linear skew, which gives 41 legal values. The
    // function-local static is built once, on first use.
    static const juce::NormalisableRange<float> range (-20.0f, 20.0f, 1.0f, 1.0f);
    return range;
}

const juce::NormalisableRange<float>& ParameterGenerator::range10db()
{
    // From -10 to 10 dB in 0.5 dB steps, which also gives 41 legal values.
    static const juce::NormalisableRange<float> range (-10.0f, 10.0f, 0.5f, 1.0f);
    return range;
}

namespace
{
std::once_flag parameterMapBuilt;
}

ParameterGenerator::ParameterGenerator()
{
    // Instances may be created on different threads, and other instances' threads read the map
    // and its converters without a lock, so it is built exactly once and never replaced.
    std::call_once (parameterMapBuilt, [this]
    {
        fillParameterMap();
        createParameterLayout(); // installs the converters; the layout itself is discarded
    });

    // Map iteration is in id order, so if two ids shared a hardware index, the later id
    // alphabetically would win.
    for (const auto& [key, descriptor] : parameterMap)
        parameterIdsByIndex[descriptor.hardwareIndex] = key;
}

void ParameterGenerator::fillParameterMap()
{
    const auto count = (int) eqParameters.size();

    for (int i = 0; i < count; ++i)
    {
        const auto& base = eqParameters[(size_t) i];
        const juce::String label (eqParameterLabels.at (base));
        const auto left = base + "_left";
        const auto right = base + "_right";

        // For example, "gain_lo" at i = 3 gives "gain_lo_left", shown as "1 Low Gain" at index 3
        // and linked to "gain_lo_right", which is shown as "2 Low Gain" at index 20.
        parameterMap.emplace (left, AudioParameter ("1 " + label, { left, 0 }, (juce::uint8) i, right));
        parameterMap.emplace (right, AudioParameter ("2 " + label, { right, 0 }, (juce::uint8) (count + i), left));
    }

    // The empty link, together with a key that contains no "left", keeps the mode out of the
    // left/right copy.
    parameterMap.emplace ("mode", AudioParameter ("Mode", { "mode", 0 }, (juce::uint8) px3::unit::modeIndex, {}));
}

// The host order is all left-channel rows, then all right-channel rows, then the mode last. This
// order is independent of the hardware indices.
juce::AudioProcessorValueTreeState::ParameterLayout ParameterGenerator::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    addChannelParameters (list, "left");
    addChannelParameters (list, "right");

    auto& mode = parameterMap.at ("mode");
    mode.installConverter (std::make_unique<ChannelModeConverter>());
    // Defaults to choice 0, the first entry of modes.
    list.push_back (std::make_unique<NonAutomatableAudioParameterChoice> (mode.parameterId, mode.name, modes, 0));

    return { std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()) };
}

namespace
{
// Everything one frequency control needs: its snapped range, its default, its unit label, its text
// formatter and a factory for its converter.
struct FrequencyControl
{
    juce::NormalisableRange<float> range;
    float defaultValue;
    const char* unit;
    std::function<juce::String (float, int)> text;
    std::function<std::unique_ptr<ParameterConverter>()> makeConverter;
};

// The range runs from the table's first entry to its last. It maps through the table type's
// conversion functions and snaps to legal values. The default is the table entry at
// defaultPosition, which is not bounds-checked. For example, "hi_cut" with position 40 defaults to
// table[40].
template <typename Frequencies, typename Converter>
FrequencyControl frequencyControl (size_t defaultPosition, const char* unit, std::function<juce::String (float, int)> text)
{
    const auto& table = Frequencies::table();
    return { juce::NormalisableRange<float> ((float) table.front(), (float) table.back(),
                                             Frequencies::convertFrom0To1, Frequencies::convertTo0To1,
                                             FrequencyTables::snapToLegalValue),
             (float) table[defaultPosition], unit, std::move (text),
             [] { return std::make_unique<Converter>(); } };
}

const FrequencyControl& frequencyControlFor (const std::string& base)
{
    // Built on the first call only. Any base other than these five makes at() throw.
    static const std::map<std::string, FrequencyControl> controls {
        { "lo",     frequencyControl<LowFrequencyParameter, LowFrequencyConverter> (20, "Hz", AudioParameter::getStringFromValue) },
        { "mid",    frequencyControl<MidFrequencyParameter, MidFrequencyConverter> (20, "Hz", AudioParameter::getStringFromValue) },
        { "hi",     frequencyControl<HiFrequencyParameter, HiFrequencyConverter> (20, "kHz", HiFrequencyParameter::getStringFromValue) },
        { "hi_cut", frequencyControl<HiCutFrequencyParameter, HiCutFrequencyConverter> (40, "kHz", HiFrequencyParameter::getStringFromValue) },
        { "lo_cut", frequencyControl<LoCutFrequencyParameter, LoCutFrequencyConverter> (0, "Hz", AudioParameter::getStringFromValue) },
    };
    return controls.at (base);
}

enum class Kind { toggle, gain20, gain10, frequency };

struct ChannelRow
{
    const char* base;
    Kind kind;
    bool defaultOn;
};

// Host order of one channel's parameters (not the order of the hardware indices).
constexpr ChannelRow channelRows[] {
    { "in_button", Kind::toggle, true },      { "gain_input", Kind::gain20, false },
    { "lo", Kind::frequency, false },         { "mid", Kind::frequency, false },
    { "hi", Kind::frequency, false },         { "gain_lo", Kind::gain10, false },
    { "gain_mid", Kind::gain10, false },      { "gain_hi", Kind::gain10, false },
    { "lo_switch", Kind::toggle, true },      { "mid_switch", Kind::toggle, true },
    { "hi_switch", Kind::toggle, true },      { "hi_cut", Kind::frequency, false },
    { "lo_cut", Kind::frequency, false },     { "hi_cut_switch", Kind::toggle, false },
    { "lo_cut_switch", Kind::toggle, false }, { "ins_button", Kind::toggle, false },
    { "gain_output", Kind::gain20, false },
};
} // namespace

// Every row's id, "<base>_<channel>", must already be in the map. Gains default to 0 dB and
// toggles take their row's default. Called once per channel, so each channel's frequency entry
// gets its own converter.
void ParameterGenerator::addChannelParameters (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list,
                                               const std::string& channel)
{
    for (const auto& row : channelRows)
    {
        auto& entry = parameterMap.at (std::string (row.base) + "_" + channel);

        switch (row.kind)
        {
            case Kind::toggle: list.push_back (entry.createJuceAudioParameter (row.defaultOn)); break;
            case Kind::gain20: list.push_back (entry.createJuceAudioParameter (0.0f, range20db())); break;
            case Kind::gain10: list.push_back (entry.createJuceAudioParameter (0.0f, range10db())); break;
            case Kind::frequency:
            {
                const auto& control = frequencyControlFor (row.base);
                entry.installConverter (control.makeConverter());
                // Wrapped in LifetimeTracked so that setValueAsync can tell whether this parameter
                // has been deleted before its posted change runs.
                list.push_back (std::make_unique<LifetimeTracked<juce::AudioParameterFloat>> (
                    entry.parameterId, entry.name, control.range, control.defaultValue,
                    juce::AudioParameterFloatAttributes()
                        .withLabel (control.unit)
                        .withCategory (juce::AudioProcessorParameter::genericParameter)
                        .withStringFromValueFunction (control.text)
                        .withValueFromStringFunction (AudioParameter::getValueFromText)));
                break;
            }
        }
    }
}

void ParameterGenerator::setValueAsync (juce::RangedAudioParameter* parameter, float normalisedValue)
{
    if (parameter == nullptr)
        return;

    // A parameter without the mixin gives null here. Its posted change then runs unchecked,
    // because tracked is false.
    auto* lifetime = dynamic_cast<ParameterLifetime*> (parameter);
    juce::WeakReference<ParameterLifetime> stillExists (lifetime);

    juce::MessageManager::callAsync ([parameter, stillExists, tracked = lifetime != nullptr, normalisedValue]
    {
        if (tracked && stillExists == nullptr)
            return;

        // Runs on the message thread, with its own gesture around the change.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalisedValue);
        parameter->endChangeGesture();
    });
}

namespace
{
template <typename Fn>
void forEachLeftAndRight (juce::AudioProcessorValueTreeState& state, Fn&& fn)
{
    // Selects every key containing "left", which in the map means each "_left" id. Each partner is
    // reached through its link rather than by renaming the key.
    for (const auto& [key, descriptor] : ParameterGenerator::parameterMap)
    {
        if (key.find ("left") == std::string::npos)
            continue;

        auto* left = state.getParameter (key);
        auto* right = state.getParameter (descriptor.linkedParameterId);

        // A pair is skipped when either id is missing from this state.
        if (left != nullptr && right != nullptr)
            fn (*left, *right);
    }
}
} // namespace

void ParameterGenerator::copyLeftChannelToRight (juce::AudioProcessorValueTreeState& state)
{
    // The left value is read now, at posting time, not when the posted change runs.
    forEachLeftAndRight (state, [] (auto& left, auto& right) { setValueAsync (&right, left.getValue()); });
}

void ParameterGenerator::copyLeftChannelToRightNow (juce::AudioProcessorValueTreeState& state)
{
    forEachLeftAndRight (state, [] (auto& left, auto& right)
    {
        right.beginChangeGesture();
        right.setValueNotifyingHost (left.getValue());
        right.endChangeGesture();
    });
}

// Parameters to the unit's byte image and back.

namespace
{
// The property names under which the value tree stores each parameter as a child: its id and its
// value.
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
} // namespace

bool ParameterGenerator::isHardwareValueInRange (int index, int hardwareValue)
{
    // Negative values and indices beyond the mode are rejected. Channel indices up to
    // lastChannelIndex allow up to highestChannelValue, and the rest up to the mode index allow
    // highestModeValue.
    if (index < 0 || index > px3::unit::modeIndex || hardwareValue < 0)
        return false;

    return hardwareValue <= (index <= px3::unit::lastChannelIndex ? px3::unit::highestChannelValue : px3::unit::highestModeValue);
}

px3::unit::ChannelMode ParameterGenerator::channelMode (const juce::AudioProcessorValueTreeState& parameters)
{
    // The parameter's own value: the value tree lags behind it until its next flush. A choice
    // parameter holds whole choice indices only.
    const auto* mode = parameters.getParameter ("mode");
    // The choice's range spans its indices, so a normalised 0.5 converts to 1.0, which rounds to
    // 1, the second entry of modes.
    return static_cast<px3::unit::ChannelMode> (juce::roundToInt (mode->convertFrom0to1 (mode->getValue())));
}

float ParameterGenerator::scaleBack (float hardwareValue, int index)
{
    const auto id = parameterIdsByIndex.find (index);
    if (id == parameterIdsByIndex.end())
        return 0.0f;

    const auto& descriptor = parameterMap.at (id->second);
    // The float hardware value is truncated to int before conversion.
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
        // Descriptors without a converter, ids missing from the state and indices past the image's
        // end are skipped. The image is never resized.
        if (descriptor.converter == nullptr || value == nullptr || (size_t) descriptor.hardwareIndex >= image.size())
            continue;

        // Only the low byte is kept, so a converter result of 300 would be stored as 44.
        image[descriptor.hardwareIndex] = (juce::uint8) (descriptor.converter->scaleToHardware (value->load()) & 0xff);
    }
}

void ParameterGenerator::restoreHardwareState (std::vector<juce::uint8>& image, juce::AudioProcessorValueTreeState& parameters)
{
    // All changes are made on a copy, which is then swapped in with a single replaceState.
    auto copy = parameters.copyState();

    // Assumes the hardware indices run from 0 upward without gaps, because at(i) below throws for
    // a missing index.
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
        // Only values that differ are rewritten. They are stored as strings.
        if (child.isValid() && child.getProperty (valueProperty) != juce::var (x))
            child.setProperty (valueProperty, juce::String (x), nullptr);
    }

    parameters.replaceState (copy);
}
