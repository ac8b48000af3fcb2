#pragma once

// What the X server shows of a window, for the tests that check a picture on it.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/png_decoder.h"

namespace mi::test {

// The pixels of a window's area, RGB; empty when the server gives none.
std::vector<std::uint8_t> ScreenPixels(unsigned long window, int x, int y, int width, int height);

// Of the picture's opaque pixels: how many the screen shows (each channel
// within `tolerance`), and how many there are.
std::pair<int, int> OpaqueMatches(const std::vector<std::uint8_t>& rgb, const platform::TRgbaPicture& picture,
                                  int tolerance = 0);

// The height of a window's inside; 0 when the server does not know it.
int WindowHeight(unsigned long window);

}  // namespace mi::test
