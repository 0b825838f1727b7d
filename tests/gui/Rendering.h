/*
 * Helpers that draw a component, or any paint callback, into an ARGB image with the software
 * renderer and save images as PNG files in the folder PX3_SNAPSHOT_DIR names. The tests check
 * pixels in these images with near.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints components into images with the software renderer; no display is needed.
namespace rendering
{
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack)
{
    // The image starts cleared to transparent, so the background fill decides what shows wherever
    // the component paints nothing.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    // Passing true ignores the component's own alpha level, so a faded component still appears at
    // full opacity.
    component.paintEntireComponent (g, true);
    return image;
}

template <typename PaintFn>
juce::Image paint (int width, int height, PaintFn&& fn)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    fn (g);
    return image;
}

inline bool writePng (const juce::Image& image, const juce::String& fileName)
{
    const juce::File folder (PX3_SNAPSHOT_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (fileName);
    // The old snapshot is deleted first because FileOutputStream appends to a file that already
    // exists.
    file.deleteFile();

    juce::FileOutputStream out (file);
    // Returns false when the file cannot be opened or the PNG encoder fails.
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// True when two colours differ by at most tolerance in every channel.
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    // Example: 0xFF808080 against 0xFF868080 differs by 6 in red, so it is near with the default
    // tolerance but not with 2.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace rendering
