/*
 * Shows the picture control in a real window and reads pixels back from the screen to check what
 * it painted. The parent is plain green, so a pixel the picture leaves uncovered, or covers only
 * in part, can be told from its colour. Small pictures of one to three pixels keep the expected
 * positions and blends easy to work out by hand. Further tests post mouse messages to check
 * clicks, the cursor and a throwing handler, and destroy the parent before the control object.
 */
#include <gtest/gtest.h>

#include "app/win32/picture_control.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "test_window.h"

namespace {

using mi::platform::TRgbaPicture;

constexpr COLORREF kParentColour = RGB(0, 128, 0);

// A shown top-level window whose background (its class brush) is green.
class TGreenParent {
 public:
  TGreenParent() {
    // A function-local static runs its initializer once, so the class is registered a single time
    // however many parents the tests create.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = ::DefWindowProcW;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.hbrBackground = ::CreateSolidBrush(kParentColour);
      wc.lpszClassName = L"MiGreenParent";
      return ::RegisterClassW(&wc) != 0;
    }();
    (void)registered;  // a failure shows as no window
    // WS_CLIPCHILDREN keeps the parent from painting its green over the control.
    window_ = ::CreateWindowExW(0, L"MiGreenParent", L"parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200,
                                100, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  ~TGreenParent() {
    if (window_) ::DestroyWindow(window_);
  }
  HWND Handle() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// Each number reads RRGGBBAA from the top byte down: 0x0000ff80 becomes the bytes 00, 00, ff, 80,
// blue at alpha 128. The pixel count is not checked against the size, which lets a test build a
// picture that is too short.
TRgbaPicture Picture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& rgbaPixels) {
  TRgbaPicture picture{width, height, {}};
  for (std::uint32_t p : rgbaPixels) {
    picture.rgba.push_back(p >> 24);
    picture.rgba.push_back((p >> 16) & 0xff);
    picture.rgba.push_back((p >> 8) & 0xff);
    picture.rgba.push_back(p & 0xff);
  }
  return picture;
}

class PictureControlTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(parent_.Handle(), nullptr) << mi::test::kNoWindow; }

  // What the control shows on the screen once it has painted.
  COLORREF ShownAt(const mi::app::TPictureControl& control, int x, int y) {
    ::UpdateWindow(control.Handle());
    // Lets messages still queued be handled before the pixel is read from the window.
    mi::test::PumpMessages();
    HDC dc = ::GetDC(control.Handle());
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(control.Handle(), dc);
    return colour;
  }

  // Allows a difference of one per channel, because blending and scaling may round either way.
  static bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 1;
  }
  static std::string Text(COLORREF c) {
    return "RGB(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c)) + ")";
  }

  TGreenParent parent_;
};

TEST_F(PictureControlTest, PixelsAreBlendedOnTheParentsBackground) {
  mi::app::TPictureControl control(parent_.Handle(), 10, 10, 3, 1);
  ASSERT_NE(control.Handle(), nullptr);
  // Opaque red, blue at half, fully transparent (its colour must not show).
  control.SetPicture(Picture(3, 1, {0xff0000ff, 0x0000ff80, 0xffffff00}));
  // Alpha 0x80 is 128 of 255. The blue channel becomes 255 * 128 / 255 = 128, and the parent's
  // green keeps 128 * 127 / 255, about 64.
  const struct {
    int x;
    COLORREF expected;
  } cases[] = {{0, RGB(255, 0, 0)}, {1, RGB(0, 64, 128)}, {2, kParentColour}};
  for (const auto& c : cases) {
    const COLORREF shown = ShownAt(control, c.x, 0);
    EXPECT_TRUE(Near(shown, c.expected)) << "x " << c.x << ": " << Text(shown) << ", not " << Text(c.expected);
  }
}

// A 2 x 1 picture (red, blue): at its own size (scaled for the DPI) and
// centred, smaller in proportion where it does not fit, never stretched.
TEST_F(PictureControlTest, ThePictureIsCentredInProportion) {
  mi::app::TPictureControl control(parent_.Handle(), 0, 0, 40, 20);
  control.SetPicture(Picture(2, 1, {0xff0000ff, 0x0000ffff}));
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), purple = RGB(128, 0, 128);
  // At 96 DPI the 2 x 1 picture in 40 x 20 starts at column (40 - 2) / 2 = 19 and row 9, the half
  // rounded down. At 192 DPI it is 4 x 2 and covers columns 18 to 21 and rows 9 and 10. In a width
  // of 1 both pixels fall into one, halfway between red and blue, on row (8 - 1) / 2 = 3. The
  // green points lie just outside the picture.
  const struct {
    const char* what;
    SIZE size;
    int dpi;
    std::vector<std::pair<POINT, COLORREF>> shown;
  } cases[] = {
      {"own size", {40, 20}, 96, {{{19, 9}, red}, {{20, 9}, blue}, {{18, 9}, kParentColour}, {{21, 9}, kParentColour},
                                  {{19, 10}, kParentColour}}},
      {"twice the DPI", {40, 20}, 192, {{{18, 9}, red}, {{21, 10}, blue}, {{17, 9}, kParentColour},
                                        {{22, 10}, kParentColour}, {{19, 11}, kParentColour}}},
      {"too narrow", {1, 8}, 96, {{{0, 3}, purple}, {{0, 2}, kParentColour}, {{0, 4}, kParentColour}}},
  };
  for (const auto& c : cases) {
    control.SetDpi(c.dpi);
    control.Move(5, 5, c.size.cx, c.size.cy);
    for (const auto& [at, expected] : c.shown) {
      const COLORREF shown = ShownAt(control, at.x, at.y);
      EXPECT_TRUE(Near(shown, expected)) << c.what << " at " << at.x << "," << at.y << ": " << Text(shown);
    }
  }
}

TEST_F(PictureControlTest, WithoutAPictureTheBackgroundShows) {
  mi::app::TPictureControl control(parent_.Handle(), 10, 10, 8, 8);
  EXPECT_EQ(ShownAt(control, 4, 4), kParentColour) << "none set yet";
  // The second picture brings 4 bytes where 2 x 2 pixels need 16. Centred in the 8 x 8 control it
  // would cover the point read at 4,4, so green there means that it was not drawn.
  const struct {
    const char* what;
    TRgbaPicture picture;
  } cases[] = {
      {"an empty picture", {}},
      {"fewer pixels than its size says", Picture(2, 2, {0xff0000ff})},
  };
  for (const auto& c : cases) {
    control.SetPicture(Picture(1, 1, {0x0000ffff}));
    control.SetPicture(c.picture);
    EXPECT_EQ(ShownAt(control, 4, 4), kParentColour) << c.what;
  }
}

TEST_F(PictureControlTest, AClickIsAPressAndAReleaseOverIt) {
  // The control in this test is 20 x 20, so x 5 lies inside and x 50 is beyond its right edge.
  const LPARAM inside = MAKELPARAM(5, 5), outside = MAKELPARAM(50, 5);
  const struct {
    const char* what;
    bool handler;
    std::vector<std::pair<UINT, LPARAM>> input;
    int clicks;
  } cases[] = {
      {"press and release", true, {{WM_LBUTTONDOWN, inside}, {WM_LBUTTONUP, inside}}, 1},
      {"released after leaving", true, {{WM_LBUTTONDOWN, inside}, {WM_LBUTTONUP, outside}}, 0},
      {"a release without a press here", true, {{WM_LBUTTONUP, inside}}, 0},
      {"no handler", false, {{WM_LBUTTONDOWN, inside}, {WM_LBUTTONUP, inside}}, 0},
  };
  for (const auto& c : cases) {
    // A new control for each case, so that neither a press without its release nor a handler
    // carries over.
    mi::app::TPictureControl control(parent_.Handle(), 10, 10, 20, 20);
    int clicks = 0;
    if (c.handler) control.SetClickHandler([&clicks] { ++clicks; });
    for (const auto& [message, at] : c.input) ::PostMessageW(control.Handle(), message, MK_LBUTTON, at);
    mi::test::PumpMessages();
    EXPECT_EQ(clicks, c.clicks) << c.what;
    // The hand shows only where a click does something.
    const LRESULT set = ::SendMessageW(control.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(control.Handle()),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // A nonzero answer to WM_SETCURSOR means the control chose the cursor itself; zero leaves the
    // choice to others.
    EXPECT_EQ(set != 0, c.handler) << c.what;
    if (c.handler) {
      // Predefined cursors are shared, so loading the hand again gives the same handle to compare
      // with.
      EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND))) << c.what;
    }
  }
}

TEST_F(PictureControlTest, AHandlerThatThrowsLeavesTheControlWorking) {
  mi::app::TPictureControl control(parent_.Handle(), 10, 10, 20, 20);
  int calls = 0;
  control.SetClickHandler([&calls] {
    ++calls;
    throw std::runtime_error("handler failed");
  });
  // The second round shows that the control still takes clicks after the first exception. That
  // exception must also not escape from PumpMessages, or the test would end here.
  for (int i = 0; i < 2; ++i) {
    ::PostMessageW(control.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageW(control.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    mi::test::PumpMessages();
  }
  EXPECT_EQ(calls, 2);
}

TEST_F(PictureControlTest, TheControlGoesWithItsParent) {
  // Held by pointer so that the object can outlive its window and be destroyed at a chosen moment.
  auto control = std::make_unique<mi::app::TPictureControl>(parent_.Handle(), 0, 0, 10, 10);
  HWND window = control->Handle();
  ::DestroyWindow(parent_.Handle());
  EXPECT_FALSE(::IsWindow(window));
  // Destroying a window destroys its children too, and the control must then drop its handle
  // instead of keeping a stale one.
  EXPECT_EQ(control->Handle(), nullptr);
  control->SetPicture(Picture(1, 1, {0xff0000ff}));  // nothing to draw on, and no fault
  // Runs the destructor while the window is already gone, which it has to cope with.
  control.reset();
}

}  // namespace
