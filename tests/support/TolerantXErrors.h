#pragma once

namespace px3test
{
// Xvfb runs without a window manager, so some window properties JUCE sets fail with X errors
// (BadAtom). Xlib's default handler ends the process on the first one; a host keeps going, and
// so do the tests. Does nothing where Xlib is not installed.
void tolerateXErrors();
} // namespace px3test
