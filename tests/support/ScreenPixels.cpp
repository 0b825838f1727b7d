// Kept apart from JUCE's headers: Xlib's macros clash with JUCE names.
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace px3test
{
int pixelsLike (int x, int y, int width, int height, unsigned colour, int tolerance)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return -1;

    auto* image = XGetImage (display, DefaultRootWindow (display), x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    // Stays -1 when the area cannot be read; otherwise the count starts at 0.
    int like = image != nullptr ? 0 : -1;

    if (image != nullptr)
    {
        // Shifts the mask and both pixels right until the mask's lowest bit is set, so each
        // channel compares as a plain number; with a red_mask of 0xff0000, for example, both
        // values shift by 16.
        const auto differs = [tolerance] (unsigned long a, unsigned long b, unsigned long mask) {
            while (mask != 0 && (mask & 1) == 0)
            {
                mask >>= 1;
                a >>= 1;
                b >>= 1;
            }
            return std::abs ((int) (a & mask) - (int) (b & mask)) > tolerance;
        };

        // Keeps only the low 24 bits of colour as 0xRRGGBB, dropping any alpha byte.
        const auto wanted = ((unsigned long) (colour >> 16 & 0xff) << 16) | ((unsigned long) (colour >> 8 & 0xff) << 8)
                          | (unsigned long) (colour & 0xff);

        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                const auto pixel = XGetPixel (image, column, row);
                // A pixel counts only when none of the three channels differs by more than
                // tolerance.
                like += differs (pixel, wanted, image->red_mask) || differs (pixel, wanted, image->green_mask)
                                || differs (pixel, wanted, image->blue_mask)
                            ? 0 : 1;
            }

        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return like;
}
} // namespace px3test
