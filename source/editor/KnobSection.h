#pragma once

#include "lookandfeel/KnobLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The ten knobs of one channel with their captions, styles and parameter attachments. The knobs
// are children of the channel panel; this section only owns and configures them.
class KnobSection
{
public:
    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    static constexpr int knobCount = 10;

    explicit KnobSection (juce::AudioProcessorValueTreeState& state);
    ~KnobSection();

    // Configures every knob and its caption and adds both to parent.
    void addKnobsAndLabels (juce::Component& parent);

    // Binds the knob to "<knob name>_<channel>", creating the new attachment before the old one goes.
    void resetAttachment (std::unique_ptr<Attachment>& attachment, juce::Slider& slider, juce::String channel);

    void resetAttachments (const juce::String& channel);
    void releaseAttachments();

    // Names every knob for screen readers, after the channel ("Channel 1 LO gain").
    void setAccessibleTitles (const juce::String& channelTitle);

    // Enables or disables the knobs and their captions that carry text.
    void setControlsEnabled (bool enabled);

    // Places the knobs in their parent; the captions follow their knobs.
    void layOutKnobs();

    juce::Slider* findKnob (const juce::String& name);
    juce::Label* findCaption (const juce::String& knobName);
    bool isAttached (const juce::String& knobName) const;

private:
    struct CaptionAndAttachment
    {
        juce::Label caption;
        std::unique_ptr<Attachment> attachment;
    };

    int indexOf (const juce::String& name) const;

    std::array<juce::Slider, knobCount> knobs;
    std::array<CaptionAndAttachment, knobCount> captions;
    juce::AudioProcessorValueTreeState& state;

    KnobLookAndFeel gainLookAndFeel;
    KnobLookAndFeel hiCutLookAndFeel;
    KnobLookAndFeel loCutLookAndFeel;
    KnobLookAndFeel hiFrequencyLookAndFeel;
    KnobLookAndFeel hiGainLookAndFeel;
    KnobLookAndFeel midFrequencyLookAndFeel;
    KnobLookAndFeel midGainLookAndFeel;
    KnobLookAndFeel loFrequencyLookAndFeel;
    KnobLookAndFeel loGainLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (KnobSection)
};
