#pragma once

#include "ButtonBuilder.h"
#include "KnobSection.h"
#include "lookandfeel/ButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// One channel of the EQ page: ten knobs, the IN and INS buttons, the band and filter switches and
// the filter divider, each bound to the parameter "<control name>_<channel>".
//
// The window builds a panel in steps: addFilterDivider, getKnobSection().addKnobsAndLabels,
// addButtons, addSwitches and then resetAttachments, each with this panel as parent.
class ChannelPanel : public juce::Button::Listener,
                     public juce::Component
{
public:
    using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    ChannelPanel (juce::AudioProcessorValueTreeState& state, juce::String channel);
    ~ChannelPanel() override;

    void addFilterDivider (juce::Component& parent);
    void addButtons (juce::Button::Listener& first, juce::Button::Listener& second, juce::Component& parent);
    void addSwitches (juce::Button::Listener& first, juce::Button::Listener& second, juce::Component& parent);

    // Binds every knob and button again; each control takes its parameter's current value.
    void resetAttachments();
    void resetAttachment (std::unique_ptr<Attachment>& attachment, juce::Button& button);

    // Drops every binding: the controls stop following and changing their parameters.
    void releaseAttachments();

    // Enables or disables every control of the channel (the empty gain captions excepted).
    void setControlsEnabled (bool enabled);

    // The layout is fixed; the argument is not used.
    void resizeChannel (int);

    void buttonClicked (juce::Button*) override;

    KnobSection& getKnobSection() { return knobSection; }
    const juce::String& getChannel() const { return channel; }

    // The button or switch with the given name ("in_button", "lo_switch", "divider", ...), if any.
    juce::Button* findButton (const juce::String& name);
    bool isAttached (const juce::String& buttonName);

private:
    struct BoundSwitch
    {
        juce::DrawableButton button;
        std::unique_ptr<Attachment> attachment;
    };

    struct Binding
    {
        std::unique_ptr<Attachment>* attachment;
        juce::Button* button;
    };

    std::array<juce::Button*, 8> allButtons();
    std::array<Binding, 7> bindings(); // in binding order

    KnobSection knobSection;
    juce::TextButton inButton { "in_button" };
    std::unique_ptr<Attachment> inButtonAttachment;
    juce::TextButton insButton { "ins_button" };
    std::unique_ptr<Attachment> insButtonAttachment;
    BoundSwitch loSwitch { { "lo_switch", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize }, {} };
    BoundSwitch midSwitch { { "mid_switch", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize }, {} };
    BoundSwitch hiSwitch { { "hi_switch", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize }, {} };
    BoundSwitch loCutSwitch { { "lo_cut_switch", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize }, {} };
    BoundSwitch hiCutSwitch { { "hi_cut_switch", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize }, {} };
    juce::DrawableButton divider { "divider", juce::DrawableButton::ImageOnButtonBackgroundOriginalSize };
    ButtonBuilder buttonBuilder;
    ButtonLookAndFeel dividerLookAndFeel;
    juce::AudioProcessorValueTreeState& state;
    const juce::String channel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelPanel)
};
