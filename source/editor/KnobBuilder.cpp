/*
 * Applies the rotary-knob and caption settings that every panel knob shares, and adds each control
 * to the given parent.
 */
#include "KnobBuilder.h"

void KnobBuilder::createKnob (juce::Slider& slider, double minimum, double maximum, juce::String suffix,
                              juce::LookAndFeel* lookAndFeel, juce::Component* parent)
{
    slider.setLookAndFeel (lookAndFeel);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, slider.getTextBoxHeight());
    // An interval of 0 keeps the range continuous; only the shown text is rounded, by the next
    // line.
    slider.setRange (minimum, maximum, 0.0);
    slider.setNumDecimalPlacesToDisplay (0);
    slider.setTextValueSuffix (suffix);
    // parent must not be null, since it is dereferenced here; the same holds in createLabel.
    parent->addAndMakeVisible (slider);
}

void KnobBuilder::createLabel (juce::Label& label, juce::Slider& slider, juce::String text, juce::Colour colour,
                               juce::Component* parent)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, colour);
    label.attachToComponent (&slider, false);
    parent->addAndMakeVisible (label);
}
