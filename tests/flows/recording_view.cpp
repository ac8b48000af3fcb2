/*
 * Turns the calls made on the wizard window into text steps in one list and answers questions from
 * a queue the test fills, so a test can compare what was shown, and in what order, without a
 * window.
 */
#include "recording_view.h"

#include <algorithm>

namespace mi::test {

void TRecordingView::ShowPage(app::TWizardPage page) {
  // Indexed by the enumerator's number, so the names must stand in TWizardPage's order; a page
  // added there needs its name at the same place here.
  const char* names[] = {"start", "update", "progress header", "progress", "marquee", "start header", "update header"};
  const std::string step = std::string("page:") + names[static_cast<int>(page)];
  // Transfers report many times; a page shown again adds nothing.
  if (steps.empty() || steps.back() != step) steps.push_back(step);
}

namespace {
const char* BoxName(app::TAgreementBox box) {
  return box == app::TAgreementBox::kLicense ? "license" : "service level";
}
}  // namespace

bool TRecordingView::AskYesNo(const std::string& question) {
  steps.push_back("ask:" + question);
  if (answers.empty()) return false;
  const bool answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

void TRecordingView::RequestClose() {
  steps.push_back("close request");
  if (onClose) onClose();
}

void TRecordingView::ShowHint(app::TAgreementBox box, const std::string& text) {
  steps.push_back(std::string("hint:") + BoxName(box) + ":" + text);
}

void TRecordingView::FocusAfter(app::TAgreementBox box) { steps.push_back(std::string("focus after:") + BoxName(box)); }

void TRecordingView::ShowAgreement(app::TAgreementBox box) { steps.push_back(std::string("agreement:") + BoxName(box)); }

bool TRecordingView::Went(const std::vector<std::string>& expected) const {
  // The search moves only forward and past each match, so a step expected twice must have been
  // recorded twice.
  auto at = steps.begin();
  for (const auto& step : expected) {
    at = std::find(at, steps.end(), step);
    if (at == steps.end()) return false;
    ++at;
  }
  return true;
}

}  // namespace mi::test
