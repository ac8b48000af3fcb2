/*
 * Checks the viewer window itself: its layout, how it closes, and which agreement each of the
 * wizard's links opens. Each test sets up a ModalViewer and then opens the viewer, a call that
 * blocks until the watch has inspected and closed it. The checks therefore run inside that call,
 * and what follows it sees the state after closing.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <functional>
#include <memory>

#include "app/wx/agreement_form.h"
#include "app/wx/agreement_viewer.h"
#include "modal_viewer.h"

namespace {

using mi::app::TAgreementForm;
using viewer_test::ModalViewer;

// A stand-in for the wizard window the viewer is centred over.
class ViewerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    wizard_ = new wxFrame(nullptr, wxID_ANY, "wizard", wxPoint(300, 200), wxSize(534, 352));
    wizard_->Show();
  }
  void TearDown() override { wizard_->Destroy(); }

  wxFrame* wizard_ = nullptr;
};

// Looks at direct children only and returns the first of the type, or null if there is none.
template <typename T>
T* FindChild(wxWindow& parent) {
  for (wxWindow* child : parent.GetChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

// Goes by the name alone, so a viewer that is hidden but not yet destroyed counts too.
bool ViewerExists() {
  for (wxWindow* w : wxTopLevelWindows) {
    if (w->GetName() == TAgreementForm::kWindowName) return true;
  }
  return false;
}

TEST_F(ViewerWindow, IsASizeableWindowCentredOverTheWizardWithTheTextAboveTheOkPanel) {
  ModalViewer watch([&](wxDialog& viewer) {
    EXPECT_EQ(viewer.GetTitle(), "License Agreement");
    EXPECT_EQ(viewer.GetSize(), wxSize(800, 700));
    wxRect wizard = wizard_->GetScreenRect();
    wxRect own = viewer.GetScreenRect();
    // The centres may differ by one pixel because halves are rounded down. With the wizard at x
    // 300 and 534 wide the centre is 567, so a viewer 800 wide starts at 167.
    EXPECT_NEAR(own.x + own.width / 2, wizard.x + wizard.width / 2, 1);
    EXPECT_NEAR(own.y + own.height / 2, wizard.y + wizard.height / 2, 1);

    EXPECT_TRUE(gtk_window_get_resizable(GTK_WINDOW(viewer.GetHandle())));
    EXPECT_TRUE(viewer.HasFlag(wxSYSTEM_MENU));
    EXPECT_TRUE(viewer.HasFlag(wxMAXIMIZE_BOX));
    EXPECT_FALSE(viewer.HasFlag(wxMINIMIZE_BOX));

    auto* memo = FindChild<wxTextCtrl>(viewer);
    auto* panel = FindChild<wxPanel>(viewer);
    // A failed ASSERT leaves only this lambda; the viewer is still closed afterwards and the test
    // goes on.
    ASSERT_TRUE(memo && panel);
    EXPECT_FALSE(memo->IsEditable());
    // The control is two GTK widgets: this inner text view holds the wrap mode, the scrolled
    // window around it, from GetHandle, the scroll bar policy.
    GtkWidget* textView = memo->GetConnectWidget();
    ASSERT_TRUE(GTK_IS_TEXT_VIEW(textView));
    EXPECT_EQ(gtk_text_view_get_wrap_mode(GTK_TEXT_VIEW(textView)), GTK_WRAP_WORD);
    GtkPolicyType horizontal, vertical;
    gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(memo->GetHandle()), &horizontal, &vertical);
    EXPECT_NE(vertical, GTK_POLICY_NEVER);
    // Only the p and br tags become line breaks here; the b tags must stay as literal text.
    EXPECT_EQ(memo->GetValue(), "\n\nFirst line\nSecond line <b>kept</b>");

    // The text fills the window above the panel; OK sits at the panel's right
    // edge, 5 pixels from its top, right and bottom.
    wxSize client = viewer.GetClientSize();
    EXPECT_EQ(memo->GetRect(), wxRect(0, 0, client.x, panel->GetPosition().y));
    EXPECT_EQ(panel->GetRect(), wxRect(0, client.y - panel->GetSize().y, client.x, panel->GetSize().y));
    auto* ok = dynamic_cast<wxButton*>(panel->FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetLabel(), "OK");
    wxRect button = ok->GetRect();
    // GetRight and GetBottom name the last pixel inside, hence the + 1. In a panel 100 wide, a
    // button at x 20 and 75 wide has GetRight 94 and its edge at 95, which is 100 - 5.
    EXPECT_EQ(button.GetRight() + 1, panel->GetSize().x - 5);
    EXPECT_EQ(button.y, 5);
    EXPECT_EQ(button.GetBottom() + 1, panel->GetSize().y - 5);
  });
  TAgreementForm::ShowAgreement(wizard_, "License Agreement",
                                "<p>First line<br/> Second line <b>kept</b></p>");
  EXPECT_TRUE(watch.Seen());
}

TEST_F(ViewerWindow, OkAndTheCloseBoxEndTheViewerAndFreeIt) {
  const std::pair<const char*, ModalViewer::Action> closers[] = {
      {"OK", ModalViewer::ClickOk},
      {"close box", [](wxDialog& viewer) { viewer.Close(); }},
  };
  for (const auto& [name, close] : closers) {
    ModalViewer watch([](wxDialog&) {}, close);
    TAgreementForm::ShowAgreement(wizard_, "Service Level Agreement", "text");
    EXPECT_TRUE(watch.Seen()) << name;
    // Checked without running the event loop again: the viewer must be gone by the time
    // ShowAgreement returns.
    EXPECT_FALSE(ViewerExists()) << name;
  }
}

// The wizard's links: each opens its own agreement, from the maker's site when
// it runs here, else from the built-in copy.
TEST_F(ViewerWindow, EachLinkEntryOpensItsOwnAgreement) {
  const std::pair<void (*)(wxWindow*), const char*> entries[] = {
      {mi::app::ShowLicenseAgreement, "License Agreement"},
      {mi::app::ShowServiceLevelAgreement, "Service Level Agreement"},
  };
  // Cleared before, so that no text from an earlier test is shown, and after, so that none is left
  // for a later one.
  mi::app::ResetStoredAgreementTexts();
  for (const auto& [show, caption] : entries) {
    wxString title, text;
    ModalViewer watch([&](wxDialog& viewer) {
      title = viewer.GetTitle();
      text = FindChild<wxTextCtrl>(viewer)->GetValue();
    });
    show(wizard_);
    EXPECT_EQ(title, caption);
    // The text may come from either source, so the test asks only that it contains the agreement's
    // title.
    EXPECT_TRUE(text.Contains(caption)) << caption;
  }
  mi::app::ResetStoredAgreementTexts();
}

}  // namespace
