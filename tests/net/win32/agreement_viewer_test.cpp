// The Win32 agreement viewer with its texts from a web site on loopback.
#include <httplib.h>

#include <gtest/gtest.h>

#include "app/win32/agreement_viewer.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/wide_text.h"
#include "support/agreement_pages.h"
#include "support/free_port.h"
#include "support/modal_dialog_watch.h"
#include "unit/win32/test_window.h"

namespace {

using mi::app::TAgreement;
using mi::test::TModalDialogWatch;

// What the viewer showed, copied while it was open, since its windows are gone once Show returns.
struct TSeen {
  std::wstring caption;
  std::wstring text;
};

class AgreementViewerTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, so no viewer is opened without an owner window.
    ASSERT_NE(owner_.Handle(), nullptr) << mi::test::kNoWindow;
    ::SetWindowPos(owner_.Handle(), nullptr, 300, 200, 534, 352, SWP_NOZORDER | SWP_SHOWWINDOW);
    // Fetched texts are kept beyond a single viewer, so without this a test could see the text an
    // earlier one had served.
    mi::app::ResetStoredAgreementTexts();
    port_ = pages_.Port();
    ASSERT_GT(port_, 0);
  }
  void TearDown() override {
    mi::app::ResetStoredAgreementTexts();
  }

  // Only the root address is replaced; the rest of the site description stays as the program has
  // it, so the requests the tests compare are the real ones.
  mi::app::TAgreementSite Site(int port) const {
    mi::app::TAgreementSite site = mi::app::MakerAgreementSite();
    site.rootUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    return site;
  }

  // Shows the agreement as the wizard's link does, runs inspect on the
  // viewer, then closes it with close (its OK button by default).
  TSeen Show(TAgreement which, int port, const std::function<void(HWND)>& inspect = {},
             const std::function<void(HWND)>& close = {}) {
    TSeen seen;
    // The watch has to exist before ShowAgreement is called, because that call does not return
    // until the viewer closes. The callback is what reads the viewer and then closes it, in that
    // order.
    TModalDialogWatch watch([&](HWND viewer) {
      seen.caption = TModalDialogWatch::WindowText(viewer);
      seen.text = TModalDialogWatch::WindowText(TModalDialogWatch::Child(viewer, L"Edit"));
      if (inspect) inspect(viewer);
      if (close)
        close(viewer);
      else
        ::SendMessageW(::GetDlgItem(viewer, IDOK), BM_CLICK, 0, 0);
    });
    mi::app::ShowAgreement(owner_.Handle(), which, Site(port));
    EXPECT_TRUE(watch.Seen()) << "the viewer did not show";
    EXPECT_TRUE(::IsWindowEnabled(owner_.Handle())) << "the owner is enabled again";
    return seen;
  }

  // Builds the expected text from the resource. Line breaks are brought to LF first and only then
  // to CRLF, so a CRLF already in the resource does not end up as CR CR LF.
  static std::wstring BuiltIn(const char* resourceName) {
    std::string text = mi::app::ConvertAgreementMarkup(mi::app::LoadTextResource(resourceName));
    return mi::platform::Widen(mi::app::ReplaceAll(mi::app::ToLfLineBreaks(text), "\n", "\r\n"));
  }

  mi::test::TTestWindow owner_;
  mi::test::TAgreementPages<httplib::Server> pages_;
  int port_ = 0;
};

TEST_F(AgreementViewerTest, EachAgreementShowsItsCaptionAndItsWebTextFetchedOnce) {
  pages_.Reply("121", "<p>Terms \x93quoted\x94<br/> second line</p><p>next</p>");
  pages_.Reply("163", "Service terms");
  const TSeen license = Show(TAgreement::License, port_);
  EXPECT_EQ(license.caption, L"License Agreement");
  // Each opening paragraph tag gives two line breaks and the br tag gives one, with the blank
  // after it dropped. Bytes 93 and 94 are the curly quotes of Windows-1252.
  EXPECT_EQ(license.text, L"\r\n\r\nTerms \u201Cquoted\u201D\r\nsecond line\r\n\r\nnext");
  const TSeen service = Show(TAgreement::ServiceLevel, port_);
  EXPECT_EQ(service.caption, L"Service Level Agreement");
  EXPECT_EQ(service.text, L"Service terms");
  // The third viewer takes its text from the stored copy, which is why the list below holds two
  // requests for three viewers.
  EXPECT_EQ(Show(TAgreement::License, port_).text, license.text);
  EXPECT_EQ(pages_.Requests(), (std::vector<std::string>{"/?req=license&id=121", "/?req=license&id=163"}));
}

TEST_F(AgreementViewerTest, WithoutTheWebTheBuiltInTextShows) {
  // Nothing listens on this port, so the fetch fails although the page server of the fixture is
  // running.
  const TSeen seen = Show(TAgreement::ServiceLevel, mi::test::FreeLoopbackPort());
  EXPECT_EQ(seen.caption, L"Service Level Agreement");
  EXPECT_EQ(seen.text, BuiltIn("ServiceLevelAgreement"));
  // The expected text comes from the same loader as the shown one, so two empty texts would match;
  // the size check rules that out.
  EXPECT_GT(seen.text.size(), 1000u);
}

TEST_F(AgreementViewerTest, TheWindowIsTheAgreementSizeCentredOverTheWizardWithTheTextAboveOk) {
  pages_.Reply("121", "Terms");
  RECT window{}, text{}, ok{}, client{}, resizedText{}, resizedOk{};
  LONG textStyle = 0, frameStyle = 0;
  HWND owner = nullptr;
  bool ownerEnabled = true;
  // Everything is measured inside the callback, while the windows exist, and compared after Show
  // has returned.
  Show(TAgreement::License, port_, [&](HWND viewer) {
    ::GetWindowRect(viewer, &window);
    ::GetClientRect(viewer, &client);
    ::GetWindowRect(TModalDialogWatch::Child(viewer, L"Edit"), &text);
    ::GetWindowRect(::GetDlgItem(viewer, IDOK), &ok);
    textStyle = ::GetWindowLongW(TModalDialogWatch::Child(viewer, L"Edit"), GWL_STYLE);
    frameStyle = ::GetWindowLongW(viewer, GWL_STYLE);
    owner = ::GetWindow(viewer, GW_OWNER);
    ownerEnabled = ::IsWindowEnabled(owner_.Handle());
    // Dragged smaller: the layout follows.
    ::SetWindowPos(viewer, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    ::GetWindowRect(TModalDialogWatch::Child(viewer, L"Edit"), &resizedText);
    ::GetWindowRect(::GetDlgItem(viewer, IDOK), &resizedOk);
  });
  EXPECT_EQ(window.right - window.left, 800);
  EXPECT_EQ(window.bottom - window.top, 700);
  // SetUp puts the owner at x 300 with a width of 534, so its centre is 567 and a viewer 800 wide
  // starts at 167. Only the horizontal centre is checked.
  EXPECT_EQ((window.left + window.right) / 2, 300 + 534 / 2);
  EXPECT_EQ(owner, owner_.Handle());
  EXPECT_FALSE(ownerEnabled) << "modal";
  EXPECT_TRUE(frameStyle & WS_THICKFRAME) << "resizable";

  EXPECT_TRUE(textStyle & ES_MULTILINE);
  EXPECT_TRUE(textStyle & ES_READONLY);
  EXPECT_FALSE(textStyle & (ES_AUTOHSCROLL | WS_HSCROLL)) << "word-wrapped";
  // A client rectangle starts at 0, so its right edge is the client width and can be compared with
  // a width in screen coordinates.
  EXPECT_EQ(text.right - text.left, client.right) << "the text spans the window";
  EXPECT_EQ(ok.top - text.bottom, 5) << "the button's top margin";
  // Half the difference between window and client width is the frame on one side. With a client
  // width of 784 that is 8, so the button would end 13 pixels inside the window's outer edge.
  EXPECT_EQ(window.right - ok.right - (window.right - window.left - client.right) / 2, 5) << "its right margin";
  EXPECT_EQ(resizedOk.right - resizedOk.left, ok.right - ok.left);
  EXPECT_EQ(resizedOk.top - resizedText.bottom, 5);
  EXPECT_LT(resizedText.bottom - resizedText.top, text.bottom - text.top);
}

TEST_F(AgreementViewerTest, OkEnterEscapeAndTheCloseBoxCloseIt) {
  pages_.Reply("121", "Terms");
  auto keyToText = [](WPARAM key) {
    // The key is posted so that it passes through the message loop, where a dialog can act on keys
    // meant for a child; a sent message would go straight to the edit control. The key is captured
    // by value because the closure outlives this call.
    return [key](HWND viewer) { ::PostMessageW(TModalDialogWatch::Child(viewer, L"Edit"), WM_KEYDOWN, key, 0); };
  };
  const struct {
    const char* what;
    std::function<void(HWND)> close;
  } cases[] = {
      {"OK clicked", [](HWND viewer) { ::SendMessageW(::GetDlgItem(viewer, IDOK), BM_CLICK, 0, 0); }},
      {"Enter in the text", keyToText(VK_RETURN)},
      {"Escape in the text", keyToText(VK_ESCAPE)},
      {"the close box", [](HWND viewer) { ::PostMessageW(viewer, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Returning at all is the test: a viewer left open would keep Show waiting.
    EXPECT_EQ(Show(TAgreement::License, port_, {}, c.close).text, L"Terms");
  }
}

}  // namespace
