// Windows' side of ScreenPixels.h: the screen read back through GDI, as a screenshot reads it.
#include "ScreenPixels.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace px3test
{
// Counts the pixels in the screen rectangle at (x, y), width by height, whose red, green and blue
// each lie within tolerance of colour's, read as 0x00RRGGBB. It returns -1 if the screen cannot be
// opened or the copy cannot be read.
int pixelsLike (int x, int y, int width, int height, unsigned colour, int tolerance)
{
    auto* screen = ::GetDC (nullptr);
    if (screen == nullptr)
        return -1;

    auto* copy = ::CreateCompatibleDC (screen);
    auto* bitmap = ::CreateCompatibleBitmap (screen, width, height);
    // The screen is copied into a memory bitmap. The bitmap is deselected again before GetDIBits
    // reads it back.
    auto* previous = ::SelectObject (copy, bitmap);
    const auto copied = ::BitBlt (copy, 0, 0, width, height, screen, x, y, SRCCOPY) != 0;
    ::SelectObject (copy, previous);

    // Top-down rows of 32-bit pixels, 0x00RRGGBB.
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    // A negative height asks for the rows top-down, so pixels[row * width + column] starts at the
    // rectangle's top row.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels ((std::size_t) (width * height));
    // A read counts only if the copy succeeded and all height rows came back.
    const auto read = copied && ::GetDIBits (copy, bitmap, 0, (UINT) height, pixels.data(), &format, DIB_RGB_COLORS) == height;

    ::DeleteObject (bitmap);
    ::DeleteDC (copy);
    ::ReleaseDC (nullptr, screen);
    if (! read)
        return -1;

    // Compares one 8-bit channel. With shift 16 and colour 0x00FF8000, a pixel whose red is 0xF8
    // differs by 7 and passes at tolerance 8.
    const auto channelMatches = [tolerance, colour] (std::uint32_t pixel, int shift)
    {
        return std::abs ((int) (pixel >> shift & 0xff) - (int) (colour >> shift & 0xff)) <= tolerance;
    };

    int like = 0;
    for (const auto pixel : pixels)
        like += channelMatches (pixel, 16) && channelMatches (pixel, 8) && channelMatches (pixel, 0) ? 1 : 0;
    return like;
}
} // namespace px3test
