#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>

// The drawings of the embedded SVG files, each parsed once and shared by every window of the
// process. Reach it through juce::SharedResourcePointer<EmbeddedDrawables>: it lives while any
// holder does (each window holds one), so a window's buttons share one parse of each file, and so
// do the windows of several instances. Message thread only.
class EmbeddedDrawables
{
public:
    // The drawing of a resource ("logo_svg"); nullptr when there is none. Owned here: buttons
    // keep copies of what they are given.
    const juce::Drawable* get (const char* resourceName);

private:
    std::map<std::string, std::unique_ptr<juce::Drawable>> drawings;
};
