// Kept apart from JUCE's headers: Xlib's macros clash with JUCE names.
#include "PointerClick.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace px3host
{
// Moves the pointer on the current screen (-1), presses button 1, and releases it 50 ms later. The
// && chain stops at the first failing call, so a missing extension sends nothing and returns
// false.
bool clickOnScreen (int x, int y)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const auto clicked = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor)
                         && XTestFakeMotionEvent (display, -1, x, y, CurrentTime)
                         && XTestFakeButtonEvent (display, Button1, True, CurrentTime)
                         && XTestFakeButtonEvent (display, Button1, False, 50);
    // Makes the server process the queued events before the connection closes.
    XSync (display, False);
    XCloseDisplay (display);
    return clicked;
}
} // namespace px3host
