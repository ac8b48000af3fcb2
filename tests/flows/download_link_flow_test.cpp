// The download-link decision through the real request to a link service on
// loopback HTTPS, without a window.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/core/download_link_flow.h"
#include "app/core/install_sequence.h"
#include "support/bounded_wait.h"
#include "flow_server.h"
#include "platform/plain_ui_loop.h"
#include "recording_view.h"
#include "support/stderr_capture.h"

namespace mi::test {
namespace {

using namespace std::chrono_literals;

class DownloadLinkFlowTest : public testing::Test {
 protected:
  void SetUp() override { platform::SetUiLoop(&loop_); }
  void TearDown() override {
    if (helper_.joinable()) helper_.join();
    platform::SetUiLoop(nullptr);
  }
  // Proceeds with view; returns the address handed to the install sequence.
  std::string Proceed(TRecordingView& view) {
    std::string installed;
    app::TDownloadLinkFlow(view, {server_.Url("/link"), "255", 1}).Proceed([&](const std::string& address) {
      installed = address;
    });
    return installed;
  }

  platform::TPlainUiLoop loop_;
  TFlowServer server_{true};
  std::thread helper_;
};

const std::vector<std::string> kRequesting = {"page:progress header", "page:marquee", "marquee:Sending request"};
const std::vector<std::string> kBackOnStart = {"page:start", "promotion:stop", "page:start header", "warn"};

// Each reply the service may give: a well-formed success hands its address
// on, anything else ends on the start pages with a warning that says why,
// also on standard error.
TEST_F(DownloadLinkFlowTest, EveryReplyInstallsOrWarns) {
  const struct {
    std::string reply, warning, address;
  } cases[] = {
      {"success||http://127.0.0.1:9/setup.exe", "", "http://127.0.0.1:9/setup.exe"},
      {"success|x|ftp://h/s.exe|more", "", "ftp://h/s.exe"},
      {"error|Service is down", "Service is down", ""},
      {"error|Service is down|more", "Service is down", ""},
      {"error|", "The download service reported an error without a message. Please try again later.", ""},
      {"", "The download service sent an empty reply. Please try again later.", ""},
      {"error", "error", ""},
      {"Success||http://127.0.0.1:9/setup.exe", "Success||http://127.0.0.1:9/setup.exe", ""},
      {" success||http://127.0.0.1:9/setup.exe", " success||http://127.0.0.1:9/setup.exe", ""},
      {"success|http://127.0.0.1:9/setup.exe", "success|http://127.0.0.1:9/setup.exe", ""},
      {"ready|x|http://127.0.0.1:9/setup.exe", "ready|x|http://127.0.0.1:9/setup.exe", ""},
      // Refused for the whole retry window: the reason instead of a reply.
      {"<503>", "Service Unavailable", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    server_.SetLinkReply(c.reply);
    TRecordingView view;
    view.cancelPressed = true;  // left from an earlier attempt
    TStderrCapture stderrText;
    EXPECT_EQ(Proceed(view), c.address);
    EXPECT_EQ(server_.LinkQuery(), "action=get_mini_download&product_id=255");
    EXPECT_TRUE(view.Went(kRequesting));
    EXPECT_FALSE(view.cancelPressed);
    if (c.warning.empty()) {
      EXPECT_TRUE(view.warnings.empty());
      EXPECT_EQ(stderrText.Text(), "");
    } else {
      EXPECT_EQ(view.warnings, std::vector<std::string>{c.warning});
      EXPECT_TRUE(view.Went(kBackOnStart));
      EXPECT_EQ(view.steps.back(), "warn");
      EXPECT_EQ(stderrText.Text(), "mini-installer: warning: " + c.warning + "\n");
    }
  }
}

// In update mode the attempt ends on the update offer.
TEST_F(DownloadLinkFlowTest, UpdateModeReturnsToTheUpdateOffer) {
  server_.SetLinkReply("error|Service is down");
  TRecordingView view;
  view.updateMode = true;
  Proceed(view);
  EXPECT_TRUE(view.Went({"page:update", "promotion:stop", "page:update header", "warn"}));
}

// A confirmed cancel on the marquee page while the service keeps the reply
// waiting ends without a warning and without installing.
TEST_F(DownloadLinkFlowTest, ConfirmedCancelDuringTheRequestClosesSilently) {
  server_.SetLinkReply("<stall>");
  TRecordingView view;
  helper_ = std::thread([&] {
    // Cancels anyway after the wait, so a request that never came fails the test.
    EXPECT_TRUE(WaitUntil([&] { return server_.Stalled() > 0; }, 30s));
    loop_.Post([&] { view.ConfirmCancel(view.marqueeCancel); });
  });
  TStderrCapture stderrText;
  EXPECT_EQ(Proceed(view), "");
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_TRUE(view.Went({"page:start", "promotion:stop", "close"}));
  EXPECT_EQ(stderrText.Text(), "");
  EXPECT_FALSE(view.marqueeCancel.IsHooked()) << "the request gives the button back";
}

// The request's wait handles the loop's messages, where a key on a start
// button arrives nested in the running request: neither start does anything
// there, and the first request goes on to its end.
TEST_F(DownloadLinkFlowTest, NothingElseStartsWhileTheRequestRuns) {
  server_.SetLinkReply("<stall>");
  TRecordingView view;
  helper_ = std::thread([&] {
    EXPECT_TRUE(WaitUntil([&] { return server_.Stalled() > 0; }, 30s));
    loop_.Post([&] {
      const std::vector<std::string> before = view.steps;
      EXPECT_EQ(Proceed(view), "");
      app::TInstallSequence(view, {}).Run(server_.Url("/setup.exe"), true, 0);
      EXPECT_EQ(view.steps, before) << "a second start showed something";
      view.ConfirmCancel(view.marqueeCancel);
    });
  });
  EXPECT_EQ(Proceed(view), "");
  EXPECT_EQ(server_.Stalled(), 1) << "link requests";
  EXPECT_TRUE(view.Went({"page:start", "promotion:stop", "close"}));
  EXPECT_FALSE(view.operation.Running());
}

// The window may put its own request in place of the flow's.
TEST_F(DownloadLinkFlowTest, AReplacedRequestDecidesAlike) {
  TRecordingView view;
  std::string installed;
  app::TDownloadLinkFlow(view, {server_.Url("/link"), "255", 1})
      .Proceed([](bool& failed, std::string& reply) { reply = "success||https://h/s.exe"; },
               [&](const std::string& address) { installed = address; });
  EXPECT_EQ(installed, "https://h/s.exe");
  EXPECT_TRUE(view.steps.empty()) << "the replaced request showed nothing";
  EXPECT_EQ(server_.LinkQuery(), "");
}

}  // namespace
}  // namespace mi::test
