#include "gui_support.h"

#include "net/downloader.h"
#include "net/http_request.h"
#include "net/requester.h"

namespace mi::test {

// The bottom area follows the transfer: retry ticks of the downloader or the
// requester show the countdown on the marquee page, a report without data
// changes nothing, and the first report with data brings the gauge back.
TEST_F(WizardTest, TransferProgressSwitchesBetweenCountdownAndGauge) {
  auto& f = Open();
  net::TDownloader downloader("https://127.0.0.1:9/setup.exe", "/nonexistent/qx_test.exe");
  downloader.SetRetryTimeout(30);
  net::TRequester requester("https://127.0.0.1:9/");
  requester.SetRetryTimeout(12);
  net::THttpRequest request;
  f.ShowBottomPage(f.tsProgress);

  const struct {
    net::TProgressSender* sender;
    std::int32_t total, readed;
    wxWindow* page;
    std::string marquee;
    int range, value;
  } steps[] = {
      {&downloader, -1, -1, f.tsProgressMarq, "Unable to connect. Retrying for 30 seconds...", 100, 0},
      {&request, 5000, 0, f.tsProgressMarq, "Unable to connect. Retrying for 30 seconds...", 100, 0},
      {&request, -1, 700, f.tsProgressMarq, "Unable to connect. Retrying for 30 seconds...", 100, 0},
      {&request, 5000, 1250, f.tsProgress, "Unable to connect. Retrying for 30 seconds...", 5000, 1250},
      {&requester, -1, -1, f.tsProgressMarq, "Unable to connect. Retrying for 12 seconds...", 5000, 1250},
  };
  f.prMain->SetRange(100);
  f.prMain->SetValue(0);
  for (const auto& s : steps) {
    f.OnTransferProgress(*s.sender, s.total, s.readed);
    EXPECT_EQ(f.ActiveBottomPage(), s.page) << s.total << "/" << s.readed;
    EXPECT_EQ(f.lbProgressMarguee->GetLabel().utf8_string(), s.marquee);
    EXPECT_EQ(f.prMain->GetRange(), s.range);
    EXPECT_EQ(f.prMain->GetValue(), s.value);
  }
}

}  // namespace mi::test
