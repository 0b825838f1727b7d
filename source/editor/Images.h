#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The four pictures of a switch while it loads them; the switch keeps copies of its own.
struct Images
{
    std::unique_ptr<juce::Drawable> active;
    std::unique_ptr<juce::Drawable> inactive;
    std::unique_ptr<juce::Drawable> inactiveHover;
    std::unique_ptr<juce::Drawable> activeHover;
};
