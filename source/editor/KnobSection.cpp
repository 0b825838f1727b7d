/*
 * Drives one channel's ten knobs from a single table, knobLayouts, whose row order is the index
 * shared by knobs, captions, the accessible titles and every lookup. The constructor names the
 * knobs from the table. addKnobsAndLabels then styles them and adds them and their captions to the
 * panel. resetAttachments binds each knob to the parameter built from its name and the channel.
 * findKnob, findCaption and isAttached take a knob name and search the table linearly for its
 * index.
 */
#include "KnobSection.h"

#include "KnobBuilder.h"
#include "lookandfeel/Palette.h"

namespace
{
// Selects which of the section's nine styles a knob gets; the knob table refers to styles by this
// value.
enum class Style
{
    gain,
    hiCut,
    loCut,
    hiFrequency,
    hiGain,
    midFrequency,
    midGain,
    loFrequency,
    loGain
};

// One row of the knob table: the knob name, which is also the stem of its parameter id, then the
// range and suffix used before attachment, the style, the caption text and colour, and the bounds
// in the channel panel.
struct KnobLayout
{
    const char* name;
    double minimum;
    double maximum;
    const char* suffix;
    Style style;
    const char* caption;
    juce::Colour captionColour;
    juce::Rectangle<int> bounds;
};

// The range and suffix apply until a knob is attached; the parameter then brings its own.
const std::array<KnobLayout, KnobSection::knobCount> knobLayouts { {
    { "lo", 20, 500, " Hz", Style::loFrequency, "LO", px3::palette::redAccent, { 130, 20, 100, 100 } },
    { "mid", 500, 4000, " Hz", Style::midFrequency, "MID", px3::palette::greenAccent, { 230, 20, 100, 100 } },
    { "hi", 4, 20, " kHz", Style::hiFrequency, "HI", px3::palette::lilacAccent, { 330, 20, 100, 100 } },
    { "gain_lo", -10, 10, " dB", Style::loGain, "", px3::palette::neutral, { 130, 155, 100, 100 } },
    { "gain_mid", -10, 10, " dB", Style::midGain, "", px3::palette::neutral, { 230, 155, 100, 100 } },
    { "gain_hi", -10, 10, " dB", Style::hiGain, "", px3::palette::neutral, { 330, 155, 100, 100 } },
    { "gain_input", -20, 20, " dB", Style::gain, "INPUT", px3::palette::neutral, { 30, 100, 100, 100 } },
    { "gain_output", -20, 20, " dB", Style::gain, "OUTPUT", px3::palette::neutral, { 430, 100, 100, 100 } },
    { "lo_cut", 20, 400, " Hz", Style::loCut, "LO CUT", px3::palette::neutral, { 155, 340, 100, 100 } },
    { "hi_cut", 6, 20, " kHz", Style::hiCut, "HI CUT", px3::palette::neutral, { 315, 340, 100, 100 } },
} };
} // namespace

// Each style pairs a colour with a ring type: the three frequency knobs show no ring, every gain
// rings from the centre, and the two cut knobs ring from opposite ends of the arc.
KnobSection::KnobSection (juce::AudioProcessorValueTreeState& stateToUse)
    : state (stateToUse),
      gainLookAndFeel (px3::palette::neutral, LedRingType::fromCentre),
      hiCutLookAndFeel (px3::palette::neutral, LedRingType::fromEnd),
      loCutLookAndFeel (px3::palette::neutral, LedRingType::fromStart),
      hiFrequencyLookAndFeel (px3::palette::lilacAccent, LedRingType::none),
      hiGainLookAndFeel (px3::palette::lilacAccent, LedRingType::fromCentre),
      midFrequencyLookAndFeel (px3::palette::greenAccent, LedRingType::none),
      midGainLookAndFeel (px3::palette::greenAccent, LedRingType::fromCentre),
      loFrequencyLookAndFeel (px3::palette::redAccent, LedRingType::none),
      loGainLookAndFeel (px3::palette::redAccent, LedRingType::fromCentre)
{
    // resetAttachment builds parameter ids from these names, so they are set as soon as the knobs
    // exist.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i].setName (knobLayouts[i].name);
        knobs[i].setWantsKeyboardFocus (true); // the arrow keys turn a focused knob
    }
}

void KnobSection::setAccessibleTitles (const juce::String& channelTitle)
{
    // Listed in the same order as knobLayouts, so titles[i] names knobs[i]; a channel title
    // "Channel 1" gives knob 3 (gain_lo) the title "Channel 1 LO gain".
    static const std::array<const char*, KnobSection::knobCount> titles { "LO frequency", "MID frequency", "HI frequency",
                                                                          "LO gain", "MID gain", "HI gain",
                                                                          "Input gain", "Output gain",
                                                                          "LO CUT frequency", "HI CUT frequency" };
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].setTitle (channelTitle + " " + titles[i]);
}

KnobSection::~KnobSection()
{
    // The styles are members declared after the knobs, so they go first.
    for (auto& knob : knobs)
        knob.setLookAndFeel (nullptr);
}

void KnobSection::addKnobsAndLabels (juce::Component& parent)
{
    // Maps a table style to the member style; the trailing nullptr covers only values outside the
    // enum and would leave that knob with the default look and feel.
    const auto lookAndFeelFor = [this] (Style style) -> juce::LookAndFeel* {
        switch (style)
        {
            case Style::gain:         return &gainLookAndFeel;
            case Style::hiCut:        return &hiCutLookAndFeel;
            case Style::loCut:        return &loCutLookAndFeel;
            case Style::hiFrequency:  return &hiFrequencyLookAndFeel;
            case Style::hiGain:       return &hiGainLookAndFeel;
            case Style::midFrequency: return &midFrequencyLookAndFeel;
            case Style::midGain:      return &midGainLookAndFeel;
            case Style::loFrequency:  return &loFrequencyLookAndFeel;
            case Style::loGain:       return &loGainLookAndFeel;
        }
        return nullptr;
    };

    // Knob i takes row i of the table and caption i; a row with empty caption text still creates
    // and adds its label.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& layout = knobLayouts[i];
        KnobBuilder::createKnob (knobs[i], layout.minimum, layout.maximum, layout.suffix,
                                 lookAndFeelFor (layout.style), &parent);
        KnobBuilder::createLabel (captions[i].caption, knobs[i], layout.caption, layout.captionColour, &parent);
    }
}

// Example: knob "gain_lo" with channel "left" binds to "gain_lo_left". An unknown id asserts in
// debug builds and otherwise returns, leaving any existing attachment in place.
void KnobSection::resetAttachment (std::unique_ptr<Attachment>& attachment, juce::Slider& slider, juce::String channel)
{
    const auto id = slider.getName() + "_" + channel;
    jassert (state.getParameter (id) != nullptr);

    if (state.getParameter (id) == nullptr)
        return;

    // The new attachment brings the knob to the parameter's value before the old one lets go.
    auto fresh = std::make_unique<Attachment> (state, id, slider);
    // The swap leaves the previous attachment in fresh, so it is destroyed when this function
    // returns.
    std::swap (attachment, fresh);
}

// captions[i].attachment belongs to knobs[i]; each one is rebuilt for the given channel.
void KnobSection::resetAttachments (const juce::String& channel)
{
    for (size_t i = 0; i < knobs.size(); ++i)
        resetAttachment (captions[i].attachment, knobs[i], channel);
}

// The knobs keep their last values but are no longer tied to any parameter until resetAttachments
// binds them again.
void KnobSection::releaseAttachments()
{
    for (auto& entry : captions)
        entry.attachment.reset();
}

void KnobSection::setControlsEnabled (bool enabled)
{
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i].setEnabled (enabled);

        // Only captions with text are changed; the three gain captions are empty, so their enabled
        // state stays as it was.
        if (captions[i].caption.getText().isNotEmpty())
            captions[i].caption.setEnabled (enabled);
    }
}

// Bounds come from the table in the parent's coordinates; gain_input, for example, sits at (30,
// 100) and is 100 by 100.
void KnobSection::layOutKnobs()
{
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].setBounds (knobLayouts[i].bounds);
}

// Linear search of the table by knob name; the result is the row index, or -1 when no row matches.
int KnobSection::indexOf (const juce::String& name) const
{
    for (size_t i = 0; i < knobLayouts.size(); ++i)
        if (name == knobLayouts[i].name)
            return (int) i;

    return -1;
}

juce::Slider* KnobSection::findKnob (const juce::String& name)
{
    const auto index = indexOf (name);
    return index < 0 ? nullptr : &knobs[(size_t) index];
}

juce::Label* KnobSection::findCaption (const juce::String& knobName)
{
    const auto index = indexOf (knobName);
    return index < 0 ? nullptr : &captions[(size_t) index].caption;
}

bool KnobSection::isAttached (const juce::String& knobName) const
{
    const auto index = indexOf (knobName);
    // False both for an unknown name and for a knob that was never attached or has been released.
    return index >= 0 && captions[(size_t) index].attachment != nullptr;
}
