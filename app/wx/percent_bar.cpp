/*
 * Draws a progress bar with its percentage printed over the fill. The setters only store numbers
 * and request a repaint; OnPaint derives both the fill width and the text from Percent(), so the
 * two agree.
 */
#include "app/wx/percent_bar.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace mi::app {

TPercentBar::TPercentBar(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE) {
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &TPercentBar::OnPaint, this);
}

void TPercentBar::SetRange(int range) {
  range_ = std::max(range, 0);
  Refresh();
}

void TPercentBar::SetValue(int value) {
  // SetRange keeps range_ at zero or above, so the clamp's bounds stay in order.
  value_ = std::clamp(value, 0, range_);
  Refresh();
}

int TPercentBar::Percent() const {
  if (range_ <= 0)
    return 0;
  // The long long factor keeps the product from overflowing int; division truncates, so 999 of
  // 1000 gives 99.
  return static_cast<int>(100LL * value_ / range_);
}

void TPercentBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  const wxColour bar = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.DrawRectangle(0, 0, size.x, size.y);
  // Leaves a one-pixel border each side: width 202 at 50% fills 100.
  const int filled = (size.x - 2) * Percent() / 100;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(bar));
  dc.DrawRectangle(1, 1, filled, size.y - 2);
  dc.SetFont(GetFont());
  const wxString text = wxString::Format("%d%%", Percent());
  const wxSize extent = dc.GetTextExtent(text);
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}

}  // namespace mi::app
