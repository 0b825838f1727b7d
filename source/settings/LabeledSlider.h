#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A horizontal slider with its name on the left.
class LabeledSlider : public juce::Component
{
public:
    explicit LabeledSlider (const juce::String& labelText);

    void resized() override;

    juce::Label label;
    juce::Slider slider;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabeledSlider)
};
