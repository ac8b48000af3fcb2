#pragma once

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <functional>
#include <string>
#include <vector>

#include "app/wx/product_window.h"
#include "promo/adds_downloader.h"
#include "promo/promo_info.h"

namespace mi::test {

// Failures of wxTEST_DIALOG expectations become test failures.
class TGtestModalHook : public wxTestingModalHook {
 public:
  using wxTestingModalHook::wxTestingModalHook;

 protected:
  void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_string(); }
};

// Expects a message dialog with exactly this text and answers it.
class TAnswer : public wxExpectModalBase<wxMessageDialog, TAnswer> {
 public:
  TAnswer(std::string text, int answer) : text_(std::move(text)), answer_(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    EXPECT_EQ(dialog->GetMessage().utf8_string(), text_);
    return answer_;
  }

 private:
  std::string text_;
  int answer_;
};

// Stands for "no dialog at all": use as TNoDialog().Optional().
class TNoDialog : public wxExpectModalBase<wxDialog, TNoDialog> {
 protected:
  int OnInvoked(wxDialog* dialog) const override {
    ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle().utf8_string();
    return wxID_CANCEL;
  }
};

inline const std::string kExitQuestion = "Are you sure you want to exit setup?";
inline const std::string kCancelQuestion = "Are you sure you want to cancel progress and exit setup?";

// The product window with its link request counted and answered as if the
// user had cancelled it, which ends the flow without a dialog. Its ads and
// promo list are its own, and its ads come from adZoneUrl (by default a
// port where nothing listens).
class TObservedForm : public app::TProductWindow {
 public:
  explicit TObservedForm(std::vector<std::string> params)
      : app::TProductWindow(std::move(params)), adZoneUrl_(nextAdZoneUrl) {}
  int linkRequests = 0;
  void RequestDownloadLink(bool& failed, std::string& reply) override {
    ++linkRequests;
    SetCancelPressed(true);
  }
  std::string GetAdZoneUrl() const override { return adZoneUrl_; }
  using app::TProductWindow::timerPromoTimer;
  promo::TAddsDownloader& AddsDownloader() override { return ads_; }
  std::unique_ptr<promo::TPromoInfo>& PromoListSlot() override { return promoList_; }

  // Read when a window is made.
  static inline std::string nextAdZoneUrl = "http://127.0.0.1:1/www/delivery/afr.php?zoneid=38";

 private:
  const std::string adZoneUrl_;
  promo::TAddsDownloader ads_;
  std::unique_ptr<promo::TPromoInfo> promoList_;
};

// A button's click and a key press as the window system delivers them to
// the control's handlers.
void Click(wxWindow* button);
void PressKey(wxWindow* target, int keyCode);

// Handles what the window system has queued, including the effects of a
// resize on the real window.
void Settle();
// Settles until done() holds or five seconds have passed: input through
// the X server arrives when it arrives. Returns done().
bool SettleUntil(const std::function<bool()>& done);
// The size of the window's X window; without a window manager it has no
// frame, so this is the client area as the screen has it.
wxSize RealClientSize(wxWindow* frame);

// A shown wizard for one test; the process ender records instead of ending.
class WizardTest : public testing::Test {
 protected:
  void TearDown() override;
  TObservedForm& Open(std::vector<std::string> params = {});

  TObservedForm* form = nullptr;
  std::vector<int> endedWith;
};

}  // namespace mi::test

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS mi::test::TGtestModalHook
