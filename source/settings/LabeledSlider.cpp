/*
 * Builds a slider whose name label sits on its left, and lays both out at fixed x positions over
 * the component's full height.
 */
#include "LabeledSlider.h"

LabeledSlider::LabeledSlider (const juce::String& labelText)
{
    label.setText (labelText, juce::dontSendNotification);
    label.attachToComponent (&slider, true);
    slider.setTitle (labelText);
    addAndMakeVisible (slider);
}

void LabeledSlider::resized()
{
    label.setBounds (14, 0, 80, getHeight());
    slider.setBounds (86, 0, 190, getHeight());
}
