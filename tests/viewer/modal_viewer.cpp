/*
 * Finds the modal viewer by polling from a wx timer and runs the test's two actions on it. Timer
 * events need a running event loop, and opening the viewer blocks its caller in one, so the
 * actions run from inside that call.
 */
#include "modal_viewer.h"

#include <gtest/gtest.h>
// dynamic_cast, not wxDynamicCast: that one static_casts to the class before it checks.
#include <wx/button.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "app/wx/agreement_form.h"

namespace viewer_test {

namespace {

wxDialog* FindModalViewer() {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(w);
    if (dialog && dialog->GetName() == mi::app::TAgreementForm::kWindowName && dialog->IsModal() &&
        dialog->IsShown()) {
      return dialog;
    }
  }
  return nullptr;
}

constexpr int kTickMs = 20;
constexpr int kSettleTicks = 5;     // let the window manager-less X server map it
constexpr int kGiveUpTicks = 500;   // 10 s

}  // namespace

struct ModalViewer::Watch {
  wxTimer timer;
  int ticks = 0;
  int ticksSeen = 0;
};

ModalViewer::ModalViewer(Action inspect, Action close) : watch_(std::make_unique<Watch>()) {
  watch_->timer.Bind(wxEVT_TIMER, [this, inspect, close](wxTimerEvent&) {
    ++watch_->ticks;
    wxDialog* viewer = FindModalViewer();
    if (!viewer) {
      if (watch_->ticks > kGiveUpTicks) {
        watch_->timer.Stop();
        ADD_FAILURE() << "the viewer did not show up";
      }
      return;
    }
    // The fifth tick that finds the viewer goes on, about 80 ms after the first one that did.
    if (++watch_->ticksSeen < kSettleTicks) return;
    // Stopped before the actions: they may handle events, and another tick would run them a second
    // time.
    watch_->timer.Stop();
    seen_ = true;
    inspect(*viewer);
    close(*viewer);
  });
  watch_->timer.Start(kTickMs);
}

// Defined here, where Watch is complete, as unique_ptr needs to delete it.
ModalViewer::~ModalViewer() = default;

void ModalViewer::ClickOk(wxDialog& viewer) {
  auto* ok = dynamic_cast<wxButton*>(viewer.FindWindow(wxID_OK));
  if (!ok) {
    ADD_FAILURE() << "the viewer has no OK button";
    // Ends the modal loop all the same, or the test would hang.
    viewer.EndModal(wxID_CANCEL);
    return;
  }
  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(ok);
  ok->ProcessWindowEvent(click);
}

}  // namespace viewer_test
