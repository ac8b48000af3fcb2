#include "recording_view.h"

#include <algorithm>

namespace mi::test {

void TRecordingView::ShowPage(app::TWizardPage page) {
  const char* names[] = {"start", "update", "progress header", "progress", "marquee"};
  const std::string step = std::string("page:") + names[static_cast<int>(page)];
  // Transfers report many times; a page shown again adds nothing.
  if (steps.empty() || steps.back() != step) steps.push_back(step);
}

bool TRecordingView::Went(const std::vector<std::string>& expected) const {
  auto at = steps.begin();
  for (const auto& step : expected) {
    at = std::find(at, steps.end(), step);
    if (at == steps.end()) return false;
    ++at;
  }
  return true;
}

}  // namespace mi::test
