/*
 * Runs TRequester against the HTTP server of the worker fixture and checks the returned reply
 * together with the text left in the error slot. The setters chain, and StartRequest then blocks
 * until a reply, the end of the retry window or a confirmed cancel. A failure shows as an empty
 * reply with a text in the slot, while a cancel leaves both empty. Tests that need to act in
 * mid-request do it from the OnStall callback, which clicks the button that ends the wait.
 */
#include "net/requester.h"

#include <chrono>
#include <set>

#include "net/http_request.h"
#include "net/win_inet_error.h"
#include "net/worker_fixture.h"
#include "platform/cancel_button.h"
#include "thread_names.h"

namespace mi::net {
namespace {

using RequesterTest = mi::test::WorkerTest;

TEST_F(RequesterTest, FieldsBecomeTheQueryAndTheReplyIsAnsiText) {
  const std::vector<std::string> fields{"action=get_mini_download", "product_id=caf\xC3\xA9"};
  // Starts filled so that the later check proves a successful request clears the slot.
  std::string error = "stale";
  // The reply is read one ANSI character per byte and returned as UTF-8, so the two bytes C3 A9
  // come back as four: C3 becomes C3 83 and A9 becomes C2 A9.
  const std::string reply = TRequester(http_.Url("/echo")).SetHttpParams(&fields).SetErrorStr(&error).StartRequest();
  EXPECT_EQ(reply.substr(0, reply.find("\napplication")),
            "GET\naction=get_mini_download&product_id=caf\xC3\x83\xC2\xA9");
  EXPECT_EQ(error, "");

  // A null field list is accepted and gives an empty query, so the second newline follows the
  // first directly.
  EXPECT_EQ(TRequester(http_.Url("/echo")).SetHttpParams(nullptr).StartRequest().substr(0, 5), "GET\n\n");
}

TEST_F(RequesterTest, UnreachableServiceExpiresTheWindow) {
  std::string error;
  std::vector<int> countdown;
  TRequester requester(ClosedUrl());
  requester.SetRetryTimeout(0)  // below 1 becomes 1
      .SetErrorStr(&error)
      .SetProgressCallback([&](TProgressSender& sender, std::int32_t total, std::int32_t readed) {
        EXPECT_EQ(&sender, &requester);
        EXPECT_EQ(total, -1);
        EXPECT_EQ(readed, -1);
        // With a window of 1 the index runs 0, 1, which gives 1 - 0 = 1 and then 1 - 1 = 0.
        countdown.push_back(requester.GetRetryTimeout() - requester.GetRetryIndex());
      });
  EXPECT_EQ(requester.StartRequest(), "");
  EXPECT_EQ(requester.GetRetryTimeout(), 1);
  EXPECT_EQ(countdown, (std::vector<int>{1, 0}));  // killed on the second tick
  EXPECT_EQ(error, WinInetErrorText(wininet::kCannotConnect));
  EXPECT_TRUE(reported_.empty());
}

TEST_F(RequesterTest, FailuresThenSuccessLeaveAnEmptySlot) {
  http_.SetFailCount(3);
  std::string error;
  EXPECT_EQ(TRequester(http_.Url("/flaky"))
                .SetRetryTimeout(30)
                .SetErrorStr(&error)
                .SetRetryPause(std::chrono::milliseconds(10), std::chrono::milliseconds(20))
                .StartRequest(),
            "ok");
  EXPECT_EQ(error, "");
  // Three failed attempts plus the one that answers "ok"; the texts of the failures must not
  // outlive the success.
  EXPECT_EQ(http_.FlakyHits(), 4);
  EXPECT_TRUE(reported_.empty());
}

// Whatever the server does, a window of the link request sends a handful of
// requests and keeps no more than the cap of a reply.
TEST_F(RequesterTest, HostileRepliesFailWithinBounds) {
  struct Case {
    std::string path;
    std::string error;  // empty: the platform text of a time-out
  };
  const Case cases[] = {
      {"/status?code=503", "Service Unavailable"},
      {"/endless", "The reply is larger than the 65536 bytes allowed"},
      {"/drip", ""},
  };
  for (const auto& c : cases) {
    std::string error;
    TRequester requester(http_.Url(c.path));
    // The default pauses; the deadline shortened from the link request's.
    requester.SetRetryTimeout(1).SetErrorStr(&error).SetReplyLimits({64 * 1024, std::chrono::milliseconds(600)});
    EXPECT_EQ(requester.StartRequest(), "") << c.path;
    EXPECT_EQ(error, c.error.empty() ? WinInetErrorText(wininet::kTimeout) : c.error);
    // Hits are looked up by route without the query: "/status?code=503" counts under "/status".
    const std::string route = c.path.substr(0, c.path.find('?'));
    EXPECT_GE(http_.Hits(route), 1) << c.path;
    EXPECT_LE(http_.Hits(route), 5) << c.path;
  }
  EXPECT_LT(http_.EndlessBytesSent(), 64u << 20);
  EXPECT_TRUE(reported_.empty());
}

TEST_F(RequesterTest, ConfirmedCancelEndsAtOnceUnconfirmedDoesNothing) {
  mi::platform::TPlainCancelButton button;
  int earlierHookCalls = 0;
  button.ExchangeHook([&] { ++earlierHookCalls; });
  std::string error;
  bool stillRunningAfterNo = false;
  OnStall([&] {
    button.Click(false);
    // One click gives one call of the earlier hook, so the request passes the click on even when
    // the user says no.
    stillRunningAfterNo = button.IsHooked() && earlierHookCalls == 1;
    button.Click(true);
  });
  TRequester requester(http_.Url("/stall"));
  EXPECT_EQ(requester.SetRetryTimeout(30).SetCancelMarqBtn(&button).SetErrorStr(&error).StartRequest(), "");
  EXPECT_TRUE(stillRunningAfterNo);
  EXPECT_EQ(earlierHookCalls, 2);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(reported_.empty());
  // The earlier hook is back in place.
  button.Click(true);
  EXPECT_EQ(earlierHookCalls, 3);
}

TEST_F(RequesterTest, WorkerThreadCarriesItsName) {
  std::multiset<std::string> during;
  mi::platform::TPlainCancelButton button;
  OnStall([&] {
    during = mi::test::ThreadNames();
    button.Click(true);
  });
  EXPECT_EQ(TRequester(http_.Url("/stall")).SetRetryTimeout(30).SetCancelMarqBtn(&button).StartRequest(), "");
  // The names are copied while the request stalls, because the worker may be gone once
  // StartRequest returns.
  EXPECT_EQ(during.count("mi-request"), 1u);
}

}  // namespace
}  // namespace mi::net
