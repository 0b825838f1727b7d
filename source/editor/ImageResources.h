#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A drawing made from one of the embedded SVG files, by its resource name ("logo_svg").
std::unique_ptr<juce::Drawable> loadEmbeddedDrawable (const char* resourceName);
