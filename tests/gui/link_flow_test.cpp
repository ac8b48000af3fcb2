// "Proceed to Installation" through the real link request against a link
// service on loopback: every kind of reply and what the user sees of it.
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS mi::test::TGtestModalHook
#include "gui_support.h"

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <wx/uiaction.h>

#include "platform/process_exit.h"
#include "platform/ui_loop.h"
#include "support/bounded_wait.h"
#include "support/stderr_capture.h"
#include "thread_names.h"

namespace mi::test {
namespace {

using namespace std::chrono_literals;

const std::string kAntivirusHint =
    "If you are using some antivirus program try to turn it off until download is complete.";

// The link service: /link answers the reply set last ("<endless>" never
// ends, "<stall>" sends nothing, "<503>" refuses); /huge announces a setup larger than any memory;
// /stalled-setup sends a few bytes of one and then nothing.
class TLinkService {
 public:
  TLinkService() {
    server_.Get("/link", [this](const httplib::Request& req, httplib::Response& res) {
      std::string reply;
      {
        std::lock_guard lock(mutex_);
        ++linkHits_;
        query_ = req.target.substr(req.target.find('?') + 1);
        reply = reply_;
      }
      if (reply == "<endless>") {
        res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
          const std::string junk(16384, 'j');
          sentBytes_ += junk.size();
          return !stopping_ && sink.write(junk.data(), junk.size());
        });
      } else if (reply == "<503>") {
        res.status = 503;
      } else if (reply == "<stall>") {
        res.set_content_provider(100, "text/plain", [this](std::size_t, std::size_t, httplib::DataSink&) {
          while (!stopping_) std::this_thread::sleep_for(10ms);
          return false;
        });
      } else {
        res.set_content(reply, "text/plain");
      }
    });
    server_.Post("/huge", [this](const httplib::Request&, httplib::Response& res) {
      ++hugeHits_;
      res.set_content_provider(std::size_t{1} << 60, "application/octet-stream",
                               [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(10ms);
                                 return !stopping_ && sink.write("x", 1);
                               });
    });
    auto stalledSetup = [this](const httplib::Request&, httplib::Response& res) {
      ++setupHits_;
      res.set_content_provider(1000000, "application/octet-stream",
                               [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0) return sink.write("setup", 5);
                                 while (!stopping_) std::this_thread::sleep_for(10ms);
                                 return false;
                               });
    };
    server_.Get("/stalled-setup", stalledSetup);
    server_.Post("/stalled-setup", stalledSetup);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    if (!mi::test::WaitUntil([this] { return server_.is_running(); }, 10s)) {
      server_.stop();
      thread_.join();
      throw std::runtime_error("link service: did not start");
    }
  }
  ~TLinkService() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Reply(const std::string& reply) {
    std::lock_guard lock(mutex_);
    reply_ = reply;
    linkHits_ = 0;
    query_.clear();
  }
  int LinkHits() {
    std::lock_guard lock(mutex_);
    return linkHits_;
  }
  std::string Query() {
    std::lock_guard lock(mutex_);
    return query_;
  }
  int HugeHits() const { return hugeHits_; }
  int SetupHits() const { return setupHits_; }
  std::size_t SentBytes() const { return sentBytes_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::string reply_, query_;
  int linkHits_ = 0;
  std::atomic<int> hugeHits_{0};
  std::atomic<int> setupHits_{0};
  std::atomic<std::size_t> sentBytes_{0};
  std::atomic<bool> stopping_{false};
};

// The product window with its link service on loopback and a short retry
// window.
class TLinkForm : public app::TProductWindow {
 public:
  TLinkForm(std::vector<std::string> params, std::string serviceUrl)
      : app::TProductWindow(std::move(params)), url_(std::move(serviceUrl)) {}
  std::string DownloadLinkServiceUrl() const override { return url_; }

 private:
  std::string url_;
};

// Expects the warning dialog, keeps its text and confirms it.
class TWarning : public wxExpectModalBase<wxMessageDialog, TWarning> {
 public:
  explicit TWarning(std::string* text) : text_(text) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    EXPECT_EQ(dialog->GetTitle().utf8_string(), "Warning");
    *text_ = dialog->GetMessage().utf8_string();
    return wxID_OK;
  }

 private:
  std::string* text_;
};

class LinkFlowTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetProcessEnder([this](int code) { endedWith.push_back(code); });
    form = app::TMainWindow::Create<TLinkForm>(std::vector<std::string>{}, service.Url("/link"));
    form->Controller().linkRetryTimeout = 1;
    form->Show();
    Settle();
    form->chkAgreeWithLicense->SetValue(true);
    form->chkAgreeWithLevelAgreement->SetValue(true);
  }
  void TearDown() override {
    if (helper_.joinable()) helper_.join();
    form->Destroy();
    Settle();
    platform::SetProcessEnder({});
  }
  // Proceeds and returns the warning that ends the flow.
  std::string Proceed() {
    std::string warning;
    wxTEST_DIALOG(form->btDownloadClick(), TWarning(&warning));
    return warning;
  }
  void ExpectBackOnTheStartPages(const std::string& why) {
    EXPECT_EQ(form->ActiveTopPage(), form->tsMain) << why;
    EXPECT_EQ(form->ActiveBottomPage(), form->tsInput) << why;
    EXPECT_TRUE(endedWith.empty()) << why;
  }

  TLinkService service;
  TLinkForm* form = nullptr;
  std::vector<int> endedWith;
  std::thread helper_;
};

// A reply of each kind, through the real request and reply record, ends in
// the window's warning dialog on the start pages; "success" hands the address
// to the download, whose failures come back with the antivirus sentence.
// The flow's decision on every other reply is checked without a window.
TEST_F(LinkFlowTest, EveryReplyEndsOnTheStartPagesWithItsWarning) {
  const struct {
    std::string reply, warning;
  } cases[] = {
      {"error|Service is down", "Service is down"},
      {"", "The download service sent an empty reply. Please try again later."},
      {"ready|x|http://127.0.0.1:9/setup.exe", "ready|x|http://127.0.0.1:9/setup.exe"},
      {"success||ftp://127.0.0.1/setup.exe",
       kAntivirusHint + "\r\nThe download address is not an http or https address"},
      // Refused before a byte is written, without a second attempt.
      {"success||" + service.Url("/huge"),
       kAntivirusHint + "\r\nThere is not enough free memory for the download: 1152921504606846976 bytes"},
  };
  for (const auto& c : cases) {
    service.Reply(c.reply);
    const std::string warning = Proceed();
    EXPECT_EQ(warning.substr(0, c.warning.size()), c.warning) << c.reply;
    EXPECT_EQ(service.Query(), "action=get_mini_download&product_id=255") << c.reply;
    ExpectBackOnTheStartPages(c.reply);
  }
  EXPECT_EQ(service.HugeHits(), 1);
}

// A failed request after its retry window, a reply that never ends and one
// too long to read in a dialog: the warning says why, after a few requests
// each; a long reply is cut in the dialog and whole on standard error.
TEST_F(LinkFlowTest, FailedAndHostileRequestsWarnReadably) {
  service.Reply("<503>");
  EXPECT_EQ(Proceed(), "Service Unavailable");
  ExpectBackOnTheStartPages("refused");

  service.Reply("<endless>");
  EXPECT_EQ(Proceed(), "The reply is larger than the 65536 bytes allowed");
  EXPECT_GE(service.LinkHits(), 1);
  EXPECT_LE(service.LinkHits(), 5);
  EXPECT_LT(service.SentBytes(), std::size_t{64} << 20);
  ExpectBackOnTheStartPages("endless");

  const std::string junk = "junk|" + std::string(60000, 'j');
  service.Reply(junk);
  TStderrCapture stderrText;
  const std::string shown = Proceed();
  EXPECT_EQ(shown.substr(0, 10), junk.substr(0, 10));
  EXPECT_LT(shown.size(), 1000u);
  EXPECT_NE(stderrText.Text().find("mini-installer: warning: " + junk + "\n"), std::string::npos);
  ExpectBackOnTheStartPages("junk");
}

// A confirmed cancel on the marquee page while the service keeps the request
// waiting ends the program without a warning.
TEST_F(LinkFlowTest, ConfirmedCancelDuringTheRequestEnds) {
  service.Reply("<stall>");
  helper_ = std::thread([this] {
    // Clicks anyway after the wait, so a request that never came fails the test.
    EXPECT_TRUE(mi::test::WaitUntil([this] { return service.LinkHits() > 0; }, 30s));
    platform::UiLoop().Post([this] { Click(form->FCancelMargButton); });
  });
  wxTEST_DIALOG(form->btDownloadClick(), TAnswer(kCancelQuestion, wxID_YES));
  EXPECT_TRUE(form->CancelPressed());
  EXPECT_EQ(endedWith, std::vector<int>{0});
}

// Real keys, as a keyboard user gives them: Enter starts; on the download
// page Tab reaches the visible Cancel and Enter there asks (twice answered
// No), and nothing starts a second request or download inside the first.
TEST_F(LinkFlowTest, KeysDuringAKeyboardStartReachOnlyThePageOnShow) {
  service.Reply("success||" + service.Url("/stalled-setup"));
  wxUIActionSimulator input;
  std::vector<wxWindow*> focusOnDownload;
  std::size_t downloadThreads = 0;
  helper_ = std::thread([this, &input, &focusOnDownload, &downloadThreads] {
    EXPECT_TRUE(mi::test::WaitUntil([this] { return service.SetupHits() > 0; }, 30s));
    // Inside the download's wait.
    platform::UiLoop().Post([this, &input, &focusOnDownload, &downloadThreads] {
      // X input arrives when it arrives.
      auto settleAWhile = [] {
        const auto until = std::chrono::steady_clock::now() + 300ms;
        SettleUntil([until] { return std::chrono::steady_clock::now() > until; });
      };
      for (int tab = 0; tab < 2; ++tab) {
        input.Char(WXK_TAB);
        settleAWhile();
        focusOnDownload.push_back(wxWindow::FindFocus());
      }
      for (int enter = 0; enter < 2; ++enter) {
        input.Char(WXK_RETURN);
        settleAWhile();
      }
      downloadThreads = ThreadNames().count("mi-download");
      input.Char(WXK_RETURN);
      settleAWhile();
      // Ends the download whatever the keys did, so a failure cannot hang.
      if (!form->CancelPressed()) form->FCancelButton->Click();
    });
  });
  wxTEST_DIALOG(
      {
        form->btDownload->SetFocus();
        Settle();
        input.Char(WXK_RETURN);
        SettleUntil([this] { return !endedWith.empty(); });
      },
      TAnswer(kCancelQuestion, wxID_NO), TAnswer(kCancelQuestion, wxID_NO), TAnswer(kCancelQuestion, wxID_YES));
  EXPECT_EQ(endedWith, std::vector<int>{0}) << "the confirmed cancel ends the program";
  EXPECT_EQ(service.LinkHits(), 1);
  EXPECT_EQ(service.SetupHits(), 1);
  EXPECT_EQ(downloadThreads, 1u);
  EXPECT_EQ(focusOnDownload, (std::vector<wxWindow*>{form->FCancelButton, form->FCancelButton}));
}

}  // namespace
}  // namespace mi::test
