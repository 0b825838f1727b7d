#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The four pictures of a switch while it is set up (shared drawings; the switch keeps copies).
struct Images
{
    const juce::Drawable* active = nullptr;
    const juce::Drawable* inactive = nullptr;
    const juce::Drawable* inactiveHover = nullptr;
    const juce::Drawable* activeHover = nullptr;
};
