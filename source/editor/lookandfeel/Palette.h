#pragma once

#include <juce_graphics/juce_graphics.h>

// The few colours the window is drawn in. The accents mark the low, mid and high bands.
namespace px3::palette
{
inline const juce::Colour windowBackground { 0xFF2B2B2B };
inline const juce::Colour surface { 0xFF3F4040 };
inline const juce::Colour infoText { 0xFF7F7F7F };
inline const juce::Colour redAccent { 0xFFF3818F };
inline const juce::Colour greenAccent { 0xFF5CC0B1 };
inline const juce::Colour lilacAccent { 0xFFD3B8D9 };
inline const juce::Colour neutral { 0xFFFFFFFF };

// Alpha of anything drawn for a disabled control.
inline constexpr juce::uint8 disabledAlpha = 0x80;
} // namespace px3::palette
