// Kept apart from JUCE's headers: Xlib's macros clash with JUCE names.
#include "ScreenPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace px3test
{
namespace
{
// Opens the default display and runs steps only if the XTest extension is present. It flushes with
// XSync before closing, so the faked events reach the server.
template <typename Steps>
bool withTestExtension (Steps&& steps)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const auto done = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) && steps (display);
    XSync (display, False);
    XCloseDisplay (display);
    return done;
}
} // namespace

bool movePointerOnScreen (int x, int y)
{
    // A screen number of -1 makes XTest use the current screen.
    return withTestExtension ([=] (Display* display) { return XTestFakeMotionEvent (display, -1, x, y, CurrentTime) != 0; });
}

bool clickOnScreen (int x, int y)
{
    return withTestExtension ([=] (Display* display) {
        // The release carries a 50 ms delay after the press, passed as XTest's last argument.
        return XTestFakeMotionEvent (display, -1, x, y, CurrentTime)
            && XTestFakeButtonEvent (display, Button1, True, CurrentTime)
            && XTestFakeButtonEvent (display, Button1, False, 50);
    });
}
} // namespace px3test
