#pragma once

#include <cstdint>

#include "platform/win32/windows_api.h"

namespace mi::app {

// The download gauge: a progress bar (PROGRESS_CLASS) that prints its
// percentage on the bar, drawn after the bar's own painting.
class TPercentBar {
 public:
  TPercentBar(HWND parent, const RECT& box);
  ~TPercentBar();
  TPercentBar(const TPercentBar&) = delete;
  TPercentBar& operator=(const TPercentBar&) = delete;

  void SetProgress(std::int32_t total, std::int32_t done);
  void SetFont(HFONT font);
  // 0..100 of what SetProgress was last given; 0 for a total of nothing.
  int Percent() const;
  HWND Handle() const { return bar_; }

 private:
  struct TSubclass;
  friend struct TSubclass;

  void PaintPercent();

  HWND bar_ = nullptr;
  HFONT font_ = nullptr;
  std::int32_t total_ = 100;
  std::int32_t done_ = 0;
};

// done of total in whole percent, each clamped as a gauge clamps them.
int PercentOf(std::int32_t total, std::int32_t done);

}  // namespace mi::app
