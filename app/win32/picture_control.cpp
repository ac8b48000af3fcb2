/*
 * Draws a picture centred in a child window, blended over whatever its parent paints as
 * background. SetPicture checks the pixels and stores them premultiplied in picture_; Paint asks
 * for the fitted size, gets the pixels at that size from ScaledTo, blends them into a memory
 * bitmap and copies it to the window in one step. ScaledTo keeps the last resampled copy, so
 * repaints at an unchanged size do not resample. Window messages reach the object through the
 * pointer that TProcedure::Run stores in the window at WM_NCCREATE and that Handle clears at
 * WM_NCDESTROY.
 */
#include "app/win32/picture_control.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/win32/dpi_scale.h"
#include "app/win32/window_procedure_guard.h"
#include "platform/picture_fit.h"
#include "platform/warning_line.h"
#include "platform/win32/win32_error.h"

namespace mi::app {

namespace {

constexpr wchar_t kClassName[] = L"MiPictureControl";

// Memory DCs are freed with DeleteDC and bitmaps with DeleteObject, hence two deleters.
struct TDcDeleter {
  void operator()(HDC dc) const { ::DeleteDC(dc); }
};
using TMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, TDcDeleter>;
struct TObjectDeleter {
  void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
using TGdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, TObjectDeleter>;

// Turns four bytes in the order R, G, B, A into one 0xAARRGGBB value with each colour multiplied
// by alpha and rounded: colour 100 at alpha 128 gives (12800 + 127) / 255 = 50. No colour ends up
// above its alpha, which the blend in Paint relies on to stay within 255.
std::uint32_t Premultiplied(const std::uint8_t* rgba) {
  const std::uint32_t a = rgba[3];
  auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | scale(rgba[0]) << 16 | scale(rgba[1]) << 8 | scale(rgba[2]);
}

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xff; }

// Shrinking: each target pixel is the mean of the source pixels it covers,
// so a large logo keeps its lines rather than losing every other one.
std::vector<std::uint32_t> AreaAverage(const std::vector<std::uint32_t>& source, int sw, int sh, int dw, int dh) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh);
  for (int y = 0; y < dh; ++y) {
    // The source rows of target row y, end exclusive. Five rows shrunk to two give 0..2 and 2..5,
    // so no row is skipped or counted twice. The products are taken in 64 bits to keep them from
    // overflowing.
    const int y0 = static_cast<int>(static_cast<long long>(y) * sh / dh);
    // At least one row, so the count n divided by below cannot be zero.
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * sh / dh));
    for (int x = 0; x < dw; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * sw / dw);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * sw / dw));
      // 64-bit sums: a large picture shrunk to a few pixels adds up more than 32 bits hold.
      std::uint64_t sum[4] = {};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint32_t p = source[static_cast<std::size_t>(sy) * sw + sx];
          for (int c = 0; c < 4; ++c) sum[c] += Channel(p, c * 8);
        }
      const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
      std::uint32_t p = 0;
      // Adding n / 2 rounds to the nearest value instead of down, which would darken the picture
      // slightly.
      for (int c = 0; c < 4; ++c) p |= static_cast<std::uint32_t>((sum[c] + n / 2) / n) << (c * 8);
      out[static_cast<std::size_t>(y) * dw + x] = p;
    }
  }
  return out;
}

// Growing: bilinear between pixel centres (premultiplied, so transparent
// pixels lend no colour to their neighbours).
std::vector<std::uint32_t> Bilinear(const std::vector<std::uint32_t>& source, int sw, int sh, int dw, int dh) {
  // Finds the two source pixels around target position d and the weight of the second, in 256ths.
  // The halves line up pixel centres. Going from 2 pixels to 4, d = 1 gives 1.5 * 2 / 4 - 0.5 =
  // 0.25, so pixels 0 and 1 with weight 64. At the edges the clamp repeats the border pixel: d = 0
  // would be -0.25 and becomes 0.
  auto axis = [](int d, int sourceSize, int targetSize, int& i0, int& i1, std::uint32_t& w1) {
    const double f = std::clamp((d + 0.5) * sourceSize / targetSize - 0.5, 0.0, sourceSize - 1.0);
    i0 = static_cast<int>(f);
    i1 = std::min(i0 + 1, sourceSize - 1);
    w1 = static_cast<std::uint32_t>((f - i0) * 256 + 0.5);
  };
  std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh);
  for (int y = 0; y < dh; ++y) {
    int y0, y1;
    std::uint32_t wy;
    axis(y, sh, dh, y0, y1, wy);
    for (int x = 0; x < dw; ++x) {
      int x0, x1;
      std::uint32_t wx;
      axis(x, sw, dw, x0, x1, wx);
      const std::uint32_t p00 = source[static_cast<std::size_t>(y0) * sw + x0];
      const std::uint32_t p01 = source[static_cast<std::size_t>(y0) * sw + x1];
      const std::uint32_t p10 = source[static_cast<std::size_t>(y1) * sw + x0];
      const std::uint32_t p11 = source[static_cast<std::size_t>(y1) * sw + x1];
      std::uint32_t p = 0;
      for (int c = 0; c < 4; ++c) {
        const int s = c * 8;
        const std::uint32_t top = Channel(p00, s) * (256 - wx) + Channel(p01, s) * wx;
        const std::uint32_t bottom = Channel(p10, s) * (256 - wx) + Channel(p11, s) * wx;
        // The horizontal and vertical weights each add up to 256, so the sum is scaled by 65536;
        // 32768 is half of that, for rounding. A channel of 255 in all four pixels comes out as
        // 255 again.
        p |= ((top * (256 - wy) + bottom * wy + 32768) >> 16) << s;
      }
      out[static_cast<std::size_t>(y) * dw + x] = p;
    }
  }
  return out;
}

}  // namespace

struct TPictureControl::TProcedure {
  static LRESULT CALLBACK Run(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The constructor passes this as the creation parameter. It is stored here because messages
    // arrive while CreateWindowExW is still running, before window_ is set. Messages without a
    // stored pointer go to the default procedure.
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TPictureControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    bool handled = true;
    // If Handle throws, handled keeps its initial true, so the message counts as dealt with and is
    // not passed on to the default procedure.
    CallGuarded([&] { handled = Handle(*self, window, message, wParam, lParam, result); });
    return handled ? result : ::DefWindowProcW(window, message, wParam, lParam);
  }

  // Returns true when the message is dealt with and result is the answer, false when the default
  // procedure must still see it.
  static bool Handle(TPictureControl& self, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT& result) {
    switch (message) {
      case WM_ERASEBKGND:
        // The paint covers every pixel: erasing first would only flicker.
        result = 1;
        return true;
      case WM_PAINT: {
        PAINTSTRUCT paint;
        if (HDC dc = ::BeginPaint(window, &paint)) {
          self.Paint(dc);
          ::EndPaint(window, &paint);
        }
        return true;
      }
      // Here the caller supplies the DC in wParam, so there is no BeginPaint and nothing to
      // validate.
      case WM_PRINTCLIENT:
        self.Paint(reinterpret_cast<HDC>(wParam));
        return true;
      case WM_SETCURSOR:
        // Without a click handler, or off the client area, the default procedure picks the cursor,
        // which is the class's arrow inside.
        if (!self.onClick_ || LOWORD(lParam) != HTCLIENT) return false;
        ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
        result = TRUE;
        return true;
      case WM_LBUTTONDOWN:
        // The capture brings the release here even if the pointer has left the window by then.
        if (self.onClick_) {
          ::SetCapture(window);
          self.pressed_ = true;
        }
        return true;
      case WM_LBUTTONUP: {
        // A press that began elsewhere, or a release after the pointer left,
        // is no click.
        const bool wasPressed = std::exchange(self.pressed_, false);
        // ReleaseCapture sends WM_CAPTURECHANGED before it returns, and that clears pressed_. This
        // is why pressed_ is read into wasPressed first; read afterwards, it would be false and no
        // click would ever count.
        if (::GetCapture() == window) ::ReleaseCapture();
        RECT client;
        ::GetClientRect(window, &client);
        // The coordinates are signed: with the capture held, a release left of or above the window
        // has negative ones. 0xFFFB must read as -5, not 65531, for the test below to be right.
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (wasPressed && ::PtInRect(&client, at) && self.onClick_) {
          // A copy: the handler may replace itself.
          const auto onClick = self.onClick_;
          onClick();
        }
        return true;
      }
      // Another window has taken the capture, so the release may never come here; the press is
      // forgotten.
      case WM_CAPTURECHANGED:
        self.pressed_ = false;
        return true;
      case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // A parent destroys its children with itself. With null here the destructor does not
        // destroy the window again, and the other calls turn into no-ops.
        self.window_ = nullptr;
        return false;
      default:
        return false;
    }
  }
};

TPictureControl::TPictureControl(HWND parent, int x, int y, int width, int height) {
  // A window class can be registered once per process, so the first control does it and later ones
  // reuse it.
  static const bool registered = [] {
    WNDCLASSW wc{};
    // The picture is centred, so a new width or height moves it; these styles repaint the whole
    // window then, not just the uncovered strip.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &TProcedure::Run;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    return ::RegisterClassW(&wc) != 0;
  }();
  (void)registered;  // a failure shows as no window below
  window_ = ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                              ::GetModuleHandleW(nullptr), this);
  if (!window_) platform::WriteWarningLine(platform::LastWin32Error("The picture control cannot be made").text);
}

TPictureControl::~TPictureControl() {
  // The messages sent during destruction still reach this object through the stored pointer; its
  // members are alive until this body ends.
  if (window_) ::DestroyWindow(window_);
}

void TPictureControl::SetPicture(const platform::TRgbaPicture& picture) {
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
  picture_.clear();
  pictureWidth_ = pictureHeight_ = 0;
  // The size check keeps the loop within rgba at four bytes a pixel, and the limit on each side
  // makes the casts to int below exact. A picture that fails leaves picture_ empty, and Paint then
  // draws only the background.
  if (pixels != 0 && picture.rgba.size() == pixels * 4 && picture.width <= 0x7fff && picture.height <= 0x7fff) {
    picture_.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) picture_[i] = Premultiplied(&picture.rgba[i * 4]);
    pictureWidth_ = static_cast<int>(picture.width);
    pictureHeight_ = static_cast<int>(picture.height);
  }
  // The cached copy is looked up by size alone, so one left from the previous picture would be
  // shown for a new picture of the same size.
  scaled_.clear();
  scaledWidth_ = scaledHeight_ = 0;
  if (window_) ::InvalidateRect(window_, nullptr, FALSE);
}

void TPictureControl::SetClickHandler(std::function<void()> onClick) { onClick_ = std::move(onClick); }

void TPictureControl::Move(int x, int y, int width, int height) {
  if (window_) ::MoveWindow(window_, x, y, width, height, TRUE);
}

void TPictureControl::SetDpi(int dpi) {
  if (dpi == dpi_) return;
  dpi_ = dpi;
  // The cached copy can stay: Paint asks for the size at the new DPI, and ScaledTo resamples if it
  // differs.
  if (window_) ::InvalidateRect(window_, nullptr, FALSE);
}

// The returned reference is to a member and holds only until the next SetPicture or the next call
// with another size. The caller must have a picture: Paint checks picture_ first.
const std::vector<std::uint32_t>& TPictureControl::ScaledTo(int width, int height) {
  if (width == pictureWidth_ && height == pictureHeight_) return picture_;
  if (width != scaledWidth_ || height != scaledHeight_ || scaled_.empty()) {
    // Averaging needs a target no larger than the source in both directions; if either one grows,
    // Bilinear does both.
    scaled_ = width <= pictureWidth_ && height <= pictureHeight_
                  ? AreaAverage(picture_, pictureWidth_, pictureHeight_, width, height)
                  : Bilinear(picture_, pictureWidth_, pictureHeight_, width, height);
    scaledWidth_ = width;
    scaledHeight_ = height;
  }
  return scaled_;
}

void TPictureControl::PaintParentBackground(HDC memory, int width, int height) const {
  // What shows when the parent paints no background of its own.
  const RECT all{0, 0, width, height};
  ::FillRect(memory, &all, ::GetSysColorBrush(COLOR_WINDOW));
  HWND parent = ::GetParent(window_);
  if (!parent) return;
  // The parent erases in its own coordinates; the memory picture is the
  // part of it under this control.
  POINT origin{0, 0};
  ::MapWindowPoints(window_, parent, &origin, 1);
  // With the control at (20, 30) in its parent, the origin becomes (-20, -30), so the parent's
  // point (20, 30) lands on pixel (0, 0) of the memory bitmap. It is put back afterwards because
  // Paint copies from (0, 0).
  POINT saved;
  ::SetViewportOrgEx(memory, -origin.x, -origin.y, &saved);
  ::SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
  ::SetViewportOrgEx(memory, saved.x, saved.y, nullptr);
}

void TPictureControl::Paint(HDC target) {
  RECT client;
  ::GetClientRect(window_, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top to bottom, as the picture's
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  TGdiObject canvas(::CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  TMemoryDc memory(::CreateCompatibleDC(target));
  if (!canvas || !memory || !bits) return;  // out of GDI resources: the area stays as it was
  // The old bitmap is selected back at the end, since a bitmap still selected into a DC cannot be
  // deleted.
  const HGDIOBJ saved = ::SelectObject(memory.get(), canvas.get());
  // GDI may batch its drawing, so the flush that follows must come before the loop reads and
  // writes the bitmap's memory directly.
  PaintParentBackground(memory.get(), width, height);
  ::GdiFlush();

  // At its own size (at the window's DPI) when it fits, otherwise smaller
  // in proportion; centred either way.
  const platform::TPictureFit fit = platform::FitCentred(ScaleToDpi(pictureWidth_, dpi_),
                                                         ScaleToDpi(pictureHeight_, dpi_), width, height);
  if (!picture_.empty() && fit.width > 0) {
    const std::vector<std::uint32_t>& shown = ScaledTo(fit.width, fit.height);
    auto* canvasPixels = static_cast<std::uint32_t*>(bits);
    for (int row = 0; row < fit.height; ++row) {
      const std::uint32_t* from = shown.data() + static_cast<std::size_t>(row) * fit.width;
      // The canvas is 32 bits a pixel, so its rows have no padding and are exactly width pixels
      // apart.
      std::uint32_t* out = canvasPixels + static_cast<std::size_t>(fit.y + row) * width + fit.x;
      for (int column = 0; column < fit.width; ++column) {
        const std::uint32_t s = from[column];
        // The share of the background that stays: 0 under an opaque pixel, 255 under a fully
        // transparent one, which is skipped.
        const std::uint32_t keep = 255 - (s >> 24);
        if (keep == 255) continue;
        const std::uint32_t d = out[column];
        std::uint32_t p = 0;
        // The source is already multiplied by its alpha, so only the background is scaled.
        // Half-transparent white (128) over white keeps 127: 128 + (255 * 127 + 127) / 255 = 255.
        // The loop stops before the alpha byte, which the copy to the screen does not use.
        for (int c = 0; c < 24; c += 8) p |= (Channel(s, c) + (Channel(d, c) * keep + 127) / 255) << c;
        out[column] = p;
      }
    }
  }
  ::BitBlt(target, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
  ::SelectObject(memory.get(), saved);
}

}  // namespace mi::app
