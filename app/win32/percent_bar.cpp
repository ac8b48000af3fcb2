/*
 * Shows progress on a system progress bar and writes the percentage over it. The bar is
 * subclassed: TSubclass::Run lets the control paint first and then has PaintPercent draw the
 * figure from total_ and done_. SetProgress stores those two, moves the bar and asks for a
 * repaint. bar_ becomes null when the window dies, and SetProgress, SetFont and the destructor
 * then leave it alone.
 */
#include "app/win32/percent_bar.h"

#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "app/win32/guarded_result.h"

namespace mi::app {

namespace {
constexpr UINT_PTR kSubclassId = 0x6d70;  // "mp"
}

int PercentOf(std::int32_t total, std::int32_t done) {
  if (total <= 0) return 0;
  const std::int32_t clamped = std::clamp(done, std::int32_t{0}, total);
  // The product is 64-bit because 100 * clamped overflows 32 bits from about 21.5 million on. The
  // division rounds down: 2 of 3 gives 200 / 3 = 66, so 100 appears only when done reaches total.
  return static_cast<int>(100LL * clamped / total);
}

struct TPercentBar::TSubclass {
  static LRESULT CALLBACK Run(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    return Guarded(0, [&]() -> LRESULT {
      auto* bar = reinterpret_cast<TPercentBar*>(data);
      if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(window, &Run, kSubclassId);
        // The parent may destroy the bar before this object goes; null here keeps the destructor
        // and the setters off the dead handle.
        bar->bar_ = nullptr;
        return ::DefSubclassProc(window, message, wParam, lParam);
      }
      const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
      if (message == WM_PAINT) bar->PaintPercent();
      return result;
    });
  }
};

TPercentBar::TPercentBar(HWND parent, const RECT& box) {
  bar_ = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, box.left, box.top,
                           box.right - box.left, box.bottom - box.top, parent, nullptr, ::GetModuleHandleW(nullptr),
                           nullptr);
  if (!bar_) return;
  // Without the subclass the bar still shows the progress, only not the figure.
  ::SetWindowSubclass(bar_, &TSubclass::Run, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  SetProgress(100, 0);
}

TPercentBar::~TPercentBar() {
  if (bar_) ::RemoveWindowSubclass(bar_, &TSubclass::Run, kSubclassId);
}

void TPercentBar::SetProgress(std::int32_t total, std::int32_t done) {
  total_ = std::max<std::int32_t>(total, 0);
  // Clamped against the stored total_, not the argument: a negative total then gives the valid
  // range 0..0.
  done_ = std::clamp<std::int32_t>(done, 0, total_);
  if (!bar_) return;
  ::SendMessageW(bar_, PBM_SETRANGE32, 0, total_);
  ::SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(done_), 0);
  // The figure changes even where the bar's fill does not.
  ::InvalidateRect(bar_, nullptr, FALSE);
}

void TPercentBar::SetFont(HFONT font) {
  font_ = font;
  if (bar_) ::InvalidateRect(bar_, nullptr, FALSE);
}

int TPercentBar::Percent() const { return PercentOf(total_, done_); }

void TPercentBar::PaintPercent() {
  // Not BeginPaint: the control's own WM_PAINT handling has already validated the area.
  HDC dc = ::GetDC(bar_);
  if (!dc) return;
  RECT area;
  ::GetClientRect(bar_, &area);
  const std::wstring text = std::to_wstring(Percent()) + L"%";
  HGDIOBJ oldFont = font_ ? ::SelectObject(dc, font_) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (oldFont) ::SelectObject(dc, oldFont);
  ::ReleaseDC(bar_, dc);
}

}  // namespace mi::app
