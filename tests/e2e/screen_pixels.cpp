/*
 * Reads a window's pixels back from the X server and compares them with a decoded picture.
 * ScreenPixels yields packed RGB rows, and OpaqueMatches pairs them with the picture by index, so
 * the area read must be as wide as the picture.
 */
#include "screen_pixels.h"

#include <cstdlib>
#include <memory>

// Last: Xlib defines names (None, Bool) that others use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace mi::test {
namespace {

using TDisplay = std::unique_ptr<Display, int (*)(Display*)>;

TDisplay OpenDisplay() { return TDisplay(XOpenDisplay(nullptr), XCloseDisplay); }

}  // namespace

std::vector<std::uint8_t> ScreenPixels(unsigned long window, int x, int y, int width, int height) {
  TDisplay display = OpenDisplay();
  if (!display) return {};
  XImage* image = XGetImage(display.get(), window, x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return {};
  // Moves the mask down to its lowest set bit and the pixel by as much: pixel 0x123456 with mask
  // 0xff00 shifts by 8 and gives 0x34.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return static_cast<std::uint8_t>((pixel >> shift) & mask);
  };
  std::vector<std::uint8_t> rgb;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      const unsigned long pixel = XGetPixel(image, col, row);
      rgb.push_back(channel(pixel, image->red_mask));
      rgb.push_back(channel(pixel, image->green_mask));
      rgb.push_back(channel(pixel, image->blue_mask));
    }
  XDestroyImage(image);
  return rgb;
}

std::pair<int, int> OpaqueMatches(const std::vector<std::uint8_t>& rgb, const platform::TRgbaPicture& picture,
                                  int tolerance) {
  int opaque = 0, same = 0;
  // Stops at the end of the shorter buffer, so an empty capture gives {0, 0}.
  for (size_t i = 0; i < size_t{picture.width} * picture.height && i * 3 + 2 < rgb.size(); ++i) {
    // Translucent pixels mix with what lies behind them, so their screen colour proves nothing.
    if (picture.rgba[i * 4 + 3] != 255) continue;
    ++opaque;
    bool near = true;
    for (int c = 0; c < 3; ++c) near = near && std::abs(int{rgb[i * 3 + c]} - int{picture.rgba[i * 4 + c]}) <= tolerance;
    if (near) ++same;
  }
  return {same, opaque};
}

int WindowHeight(unsigned long window) {
  TDisplay display = OpenDisplay();
  XWindowAttributes attributes{};
  if (!display || !XGetWindowAttributes(display.get(), window, &attributes)) return 0;
  return attributes.height;
}

}  // namespace mi::test
