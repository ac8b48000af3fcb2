#include "app/wx/sans_font.h"

#include <algorithm>
#include <map>
#include <wx/dcscreen.h>
#include <wx/settings.h>

namespace mi::app {

namespace {

// wxFont::SetPixelSize bisects over point sizes and lays out a text at each:
// a dozen font loads per call. The height grows in step with the point size,
// so one measured ratio puts the guess within a step of the answer, and two
// measurements confirm it.
int PointSizeForPixelHeight(const wxFont& base, int pixels) {
  static std::map<int, int> found;
  static double pixelsPerPoint = 0;
  if (auto it = found.find(pixels); it != found.end())
    return it->second;

  wxScreenDC dc;
  wxFont font = base;
  auto heightAt = [&](int points) {
    font.SetPointSize(points);
    dc.SetFont(font);
    return dc.GetCharHeight();
  };
  if (pixelsPerPoint <= 0) {
    const int points = std::max(base.GetPointSize(), 1);
    pixelsPerPoint = std::max(1, heightAt(points)) / static_cast<double>(points);
  }
  // The largest size that fits; as SetPixelSize, 1 when none does.
  int points = std::max(1, static_cast<int>(pixels / pixelsPerPoint));
  while (points > 1 && heightAt(points) > pixels)
    --points;
  while (heightAt(points + 1) <= pixels)
    ++points;
  found.emplace(pixels, points);
  return points;
}

}  // namespace

wxFont SansFont(int pixels, bool bold, bool underlined, bool characterHeight) {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  if (characterHeight) {
    // A point is 1/72 inch; the character height is the font's size.
    font.SetFractionalPointSize(pixels * 72.0 / 96.0);
  } else {
    font.SetPointSize(PointSizeForPixelHeight(font, pixels));
  }
  if (bold)
    font.SetWeight(wxFONTWEIGHT_BOLD);
  if (underlined)
    font.SetUnderlined(true);
  return font;
}

}  // namespace mi::app
