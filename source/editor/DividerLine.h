#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A one-pixel grey rule across the middle of its bounds.
class DividerLine : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
};
