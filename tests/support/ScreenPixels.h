#pragma once

// What the X server shows, read back from its screen: what a user sees of every window, whichever
// copy of JUCE drew it. Windows above the area hide it, as they hide it from the user.
namespace px3test
{
// How many pixels of the screen area are within `tolerance` of colour (0xRRGGBB) in every
// channel; -1 when there is no display or the area cannot be read.
int pixelsLike (int x, int y, int width, int height, unsigned colour, int tolerance = 16);
} // namespace px3test
