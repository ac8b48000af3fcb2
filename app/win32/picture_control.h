#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/png_decoder.h"
#include "platform/win32/windows_api.h"
#include "promo/promo_info.h"

namespace mi::app {

// A child window that shows a picture centred in it, at the picture's own
// size scaled for the DPI or smaller in proportion where that does not fit,
// blended on the parent's background (what the parent paints on WM_ERASEBKGND). Given a
// click handler it is a link: the hand cursor, and the handler on a left
// button pressed and released over it. Its window text (SetWindowTextW on
// Handle()) is the name a screen reader reads. UI thread only.
class TPictureControl : public promo::IPictureControl {
 public:
  // Pixels of the parent's client area. A control that cannot be made has no
  // handle (and says so on standard error); its calls then do nothing.
  TPictureControl(HWND parent, int x, int y, int width, int height);
  ~TPictureControl();
  TPictureControl(const TPictureControl&) = delete;
  TPictureControl& operator=(const TPictureControl&) = delete;

  HWND Handle() const { return window_; }
  // Copies; an empty picture (or one whose pixels do not match its size)
  // shows nothing but the background.
  void SetPicture(const platform::TRgbaPicture& picture);
  void ShowPicture(const platform::TRgbaPicture& picture) override { SetPicture(picture); }
  void SetClickHandler(std::function<void()> onClick);
  void Move(int x, int y, int width, int height);
  // The DPI the picture's own size is scaled for (96: as it is).
  void SetDpi(int dpi);

 private:
  struct TProcedure;
  friend struct TProcedure;

  void Paint(HDC target);
  void PaintParentBackground(HDC memory, int width, int height) const;
  const std::vector<std::uint32_t>& ScaledTo(int width, int height);

  HWND window_ = nullptr;
  // Premultiplied 0xAARRGGBB, rows top to bottom: the picture at its own
  // size, and at the size it was last drawn.
  int dpi_ = 96;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  std::vector<std::uint32_t> picture_;
  int scaledWidth_ = 0;
  int scaledHeight_ = 0;
  std::vector<std::uint32_t> scaled_;
  std::function<void()> onClick_;
  bool pressed_ = false;  // the left button went down here and is held
};

}  // namespace mi::app
