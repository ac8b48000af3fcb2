#pragma once

#include <wx/window.h>

namespace mi::app {

// A progress bar that prints its percentage on the bar.
class TPercentBar : public wxWindow {
 public:
  TPercentBar(wxWindow* parent, const wxPoint& pos, const wxSize& size);

  void SetRange(int range);
  void SetValue(int value);
  int GetRange() const { return range_; }
  int GetValue() const { return value_; }
  int Percent() const;
  // Shows progress only: Tab passes it by, as it does a native gauge.
  bool AcceptsFocus() const override { return false; }

 private:
  void OnPaint(wxPaintEvent&);

  int range_ = 100;
  int value_ = 0;
};

}  // namespace mi::app
