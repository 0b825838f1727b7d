#pragma once

// The X server's real pointer, driven through its test extension as a user's hand drives it: the
// window under the pointer gets the events, whichever copy of JUCE made it. Each call returns
// false when there is no display or the server lacks the extension.
namespace px3test
{
bool movePointerOnScreen (int x, int y);
bool clickOnScreen (int x, int y); // left button, at that point
} // namespace px3test
