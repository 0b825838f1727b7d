#pragma once

namespace px3host
{
// Clicks the left mouse button at a point of the screen through the X server's test extension, as
// a user's click arrives: the window under the point gets it, whichever copy of JUCE made it.
// False when there is no display or the server lacks the extension.
bool clickOnScreen (int x, int y);
} // namespace px3host
