#include "net/http_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "net/credentials_store.h"
#include "net/curl_tls_trust.h"
#include "net/curl_transfer.h"
#include "net/loopback_server.h"
#include "net/test_pki.h"
#include "net/tls_trust.h"
#include "support/bounded_wait.h"

namespace mi::net {
namespace {

using mi::test::TLoopbackServer;

struct TReport {
  std::int32_t total;
  std::int32_t readed;
};

class HttpRequestTest : public ::testing::Test {
 protected:
  // /ok over TLS with these extra anchors; libcurl's account in diagnostics.
  mi::platform::TStatus GetTrusting(const std::string& anchorPem, THttpRequest& request,
                                    std::string& diagnostics) {
    SetExtraTlsAnchorPem(anchorPem);
    std::string out;
    testing::internal::CaptureStderr();
    const auto result = request.Get(https_.Url("/ok"), "", out);
    diagnostics = testing::internal::GetCapturedStderr();
    SetExtraTlsAnchorPem(mi::test::TestPki().caPem);
    return result;
  }

  TLoopbackServer http_{false};
  TLoopbackServer https_{true};
};

TEST_F(HttpRequestTest, GetAndPostBuildTheExchange) {
  struct Case {
    bool post;
    std::string url, inData;
    std::string want;  // verb, query, content type, accept, body
  };
  const std::string tail = "application/x-www-form-urlencoded\ntext/html, */*\n";
  const Case cases[] = {
      {false, http_.Url("/echo"), "", "GET\n\n" + tail},
      {false, http_.Url("/echo"), "a=1&b=2", "GET\na=1&b=2\n" + tail},
      {true, http_.Url("/echo"), "", "POST\n\n" + tail},
      {true, http_.Url("/echo?q=1"), "k=v\xC3\xA9", "POST\nq=1\n" + tail + "k=v\xC3\xA9"},
      {false, https_.Url("/echo"), "s=1", "GET\ns=1\n" + tail},
  };
  for (const auto& c : cases) {
    THttpRequest request;
    std::string out;
    const auto result = c.post ? request.Post(c.url, c.inData, out) : request.Get(c.url, c.inData, out);
    EXPECT_TRUE(result) << c.url << " " << result.ErrorText();
    EXPECT_EQ(out, c.want) << c.url;
    EXPECT_EQ(request.ExceptionStr(), "");
  }
}

TEST_F(HttpRequestTest, FailuresAsMessageCodeAndTag) {
  struct Case {
    std::string url;
    std::string message;  // empty: the platform text of code
    std::int32_t code;
  };
  const std::string closed = "http://127.0.0.1:" + std::to_string(mi::test::ClosedPort()) + "/";
  const Case cases[] = {
      {http_.Url("/status?code=404"), "Not Found", 0},
      {http_.Url("/status?code=500"), "Internal Server Error", 0},
      // Nobody gives credentials by default.
      {http_.Url("/auth"), "Unauthorized", 0},
      {closed, "", wininet::kCannotConnect},
      {http_.Url("/drop"), "", wininet::kConnectionAborted},
      {https_.Url("/redirect?to=" + http_.Url("/ok")), "", wininet::kHttpsToHttpOnRedirect},
      {"http://bad host/", "", wininet::kInvalidUrl},
      // No other scheme is fetched as http, whatever its address.
      {"ftp://127.0.0.1:" + std::to_string(http_.Port()) + "/ok", "", wininet::kUnrecognizedScheme},
      {"gopher://127.0.0.1:" + std::to_string(http_.Port()) + "/ok", "", wininet::kUnrecognizedScheme},
      {" file://127.0.0.1:" + std::to_string(http_.Port()) + "/ok", "", wininet::kUnrecognizedScheme},
  };
  for (const auto& c : cases) {
    THttpRequest request;
    std::string out = "stale";
    std::string streamed;
    TStringSink sink(streamed);
    const auto got = request.Get(c.url, "", out);
    ASSERT_FALSE(got) << c.url;
    EXPECT_EQ(out, "") << c.url;
    EXPECT_EQ(got.ErrorText(), c.message.empty() ? WinInetErrorText(c.code) : c.message) << c.url;
    EXPECT_EQ(request.ExceptionStr(), "EWinInetException_" + std::to_string(c.code)) << c.url;
    EXPECT_EQ(got.ErrorCode(), c.code);

    // Streamed, a refused reply writes nothing.
    request.SetFileStream(&sink);
    EXPECT_FALSE(request.Get(c.url, "", out));
    if (c.code == 0) {
      EXPECT_EQ(streamed, "") << c.url;
    }
  }
  EXPECT_EQ(http_.Hits("/ok"), 0);
}

TEST_F(HttpRequestTest, SchemeIsReadWithoutRegardToCase) {
  THttpRequest request;
  std::string out;
  EXPECT_TRUE(request.Get("HTTP://127.0.0.1:" + std::to_string(http_.Port()) + "/ok", "", out));
  EXPECT_EQ(out, "hello world");
}

// A reply kept in memory never grows past its cap, announced or not; a
// streamed one is not capped unless asked.
TEST_F(HttpRequestTest, RepliesInMemoryAreCapped) {
  struct Case {
    std::string path;
    std::size_t cap;  // 0: the default
    bool ok;
  };
  const Case cases[] = {
      {"/bytes?n=1000", 1000, true},
      {"/bytes?n=1001", 1000, false},  // refused on its Content-Length
      {"/endless", 1000, false},
      {"/endless", 0, false},
  };
  for (const auto& c : cases) {
    THttpRequest request;
    if (c.cap) request.SetMaxReplySize(c.cap);
    std::string out;
    const auto got = request.Get(http_.Url(c.path), "", out);
    EXPECT_EQ(got.Ok(), c.ok) << c.path;
    if (c.ok) continue;
    const std::size_t cap = c.cap ? c.cap : kDefaultReplyLimits.maxBytes;
    EXPECT_EQ(got.ErrorText(), "The reply is larger than the " + std::to_string(cap) + " bytes allowed");
    EXPECT_EQ(got.ErrorCode(), 0);
    EXPECT_EQ(out, "");
  }
  // What the server got out before the request stopped reading: the cap and
  // the sockets' buffers, not an ever-growing reply.
  EXPECT_LT(http_.EndlessBytesSent(), 64u << 20);

  EXPECT_FALSE(HttpGetText(http_.Url("/bytes?n=20000"), "", {10000, std::chrono::seconds(5)}));

  std::string streamed;
  TStringSink sink(streamed);
  THttpRequest request;
  request.SetFileStream(&sink);
  std::string text;
  EXPECT_TRUE(request.Get(http_.Url("/bytes?n=2000000"), "", text));
  EXPECT_EQ(streamed.size(), 2000000u);
}

// A server that sends a byte now and then: an in-memory reply meets its
// deadline, a streamed one the minimum speed.
TEST_F(HttpRequestTest, SlowRepliesEndOnTheDeadlineOrTheMinimumSpeed) {
  for (bool streamed : {false, true}) {
    THttpRequest request;
    std::string body;
    TStringSink sink(body);
    if (streamed) {
      request.SetFileStream(&sink);
      request.SetMinimumSpeed(100, 1);
    } else {
      request.SetDeadline(std::chrono::milliseconds(700));
    }
    std::string out;
    const auto got = request.Get(http_.Url("/drip"), "", out);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.ErrorCode(), wininet::kTimeout) << streamed;
    EXPECT_EQ(got.ErrorText(), WinInetErrorText(wininet::kTimeout));
    EXPECT_LT(body.size(), 1000u);
  }
}

TEST(HttpRequestRaw, QueryIsAppendedAsItIs) {
  // "?" is added even when the address already holds one; the reply has
  // neither Content-Length nor chunks and ends with the connection.
  mi::test::TRawServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nraw body");
  THttpRequest request;
  std::string out;
  const auto got = request.Get(server.Url("/p?x=0"), "a=1", out);
  EXPECT_TRUE(got) << got.ErrorText();
  EXPECT_EQ(out, "raw body");
  const std::string head = server.RequestHead();
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /p?x=0?a=1 HTTP/1.1");
  EXPECT_NE(head.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_NE(head.find("\r\nAccept: text/html, */*\r\n"), std::string::npos);
  EXPECT_EQ(head.find("User-Agent"), std::string::npos);
}

TEST_F(HttpRequestTest, RedirectFromPlainToSecureIsFollowed) {
  THttpRequest request;
  std::string out;
  EXPECT_TRUE(request.Get(http_.Url("/redirect"), "to=" + https_.Url("/ok"), out));
  EXPECT_EQ(out, "hello world");
}

// The user sees our text for the code; the diagnostics stream also gets
// libcurl's own, which names the cause.
TEST_F(HttpRequestTest, PeerOutsideTheTrustedAnchorsIsRefusedAndLibcurlSaysWhy) {
  THttpRequest request;
  std::string diagnostics;
  const auto result = GetTrusting(mi::test::StrangerCaPem(), request, diagnostics);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.ErrorText(), WinInetErrorText(wininet::kCertificateRejected));
  EXPECT_EQ(result.ErrorCode(), wininet::kCertificateRejected);
  EXPECT_EQ(request.ExceptionStr(), "EWinInetException_12175");
#ifdef _WIN32
  // Schannel names the chain's fault in its own words.
  const std::string start = "mini-installer: warning: " + WinInetErrorText(wininet::kCertificateRejected) +
                            " (libcurl: schannel: ";
  EXPECT_EQ(diagnostics.rfind(start, 0), 0u) << diagnostics;
  EXPECT_EQ(diagnostics.substr(diagnostics.size() - 2), ")\n") << diagnostics;
#else
  const std::string line = "mini-installer: warning: " + WinInetErrorText(wininet::kCertificateRejected) +
                           " (libcurl: SSL certificate problem: unable to get local issuer certificate)\n";
  EXPECT_EQ(diagnostics, line);
#endif
}

#ifndef _WIN32
// Without an extra anchor (a release) the system's own validation decides:
// the loopback server's CA is in no system store, so it is refused too.
// Schannel under wine takes a peer from any CA when it validates alone, so
// on Windows the test below shows what a release tells it instead.
TEST_F(HttpRequestTest, PeerFromAnUnknownCaIsRefusedWithoutAnExtraAnchorToo) {
  THttpRequest request;
  std::string diagnostics;
  const auto result = GetTrusting("", request, diagnostics);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.ErrorCode(), wininet::kCertificateRejected) << diagnostics;
}
#else
// What Schannel is told: a release gives it no CA blob, so the system store
// with its on-demand roots decides; a build with an extra anchor trusts the
// blob. Revocation is best effort in both.
TEST(TlsTrustSettingsTest, CaBlobOnlyWithAnExtraAnchor) {
  for (const std::string& anchor : {std::string(), mi::test::TestPki().caPem}) {
    SetExtraTlsAnchorPem(anchor);
    const TTlsTrustSettings settings = TlsTrustSettings();
    EXPECT_EQ(settings.caBlob, !anchor.empty());
    EXPECT_EQ(settings.sslOptions, CURLSSLOPT_REVOKE_BEST_EFFORT);
  }
  SetExtraTlsAnchorPem(mi::test::TestPki().caPem);
}
#endif

// A refused status is the server's answer, not a transfer libcurl gave up on.
TEST_F(HttpRequestTest, RefusedStatusLeavesNoTransferLine) {
  THttpRequest request;
  std::string out;
  testing::internal::CaptureStderr();
  const auto result = request.Get(http_.Url("/status?code=404"), "", out);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(result.ErrorText(), "Not Found");
}

TEST_F(HttpRequestTest, ClassifiesByItsOwnCode) {
  // The closed port leaves 12029 process-wide; the next request's 404 is
  // still no connection failure.
  THttpRequest refused, notFound;
  std::string out;
  EXPECT_FALSE(refused.Get("http://127.0.0.1:" + std::to_string(mi::test::ClosedPort()) + "/", "", out));
  ASSERT_EQ(LastWinInetError(), wininet::kCannotConnect);
  EXPECT_EQ(notFound.Get(http_.Url("/status?code=404"), "", out).ErrorCode(), 0);
}

TEST_F(HttpRequestTest, StreamReportsEveryChunkAndTheClosingRead) {
  struct Case {
    std::string path;
    std::string body;
    std::int32_t total;
  };
  const Case cases[] = {
      {"/bytes?n=40000", mi::test::PatternBytes(40000), 40000},
      {"/chunked", "abcdef", -1},
      {"/empty", "", 0},
  };
  for (const auto& c : cases) {
    THttpRequest request;
    std::string streamed, out;
    TStringSink sink(streamed);
    std::vector<TReport> reports;
    request.SetFileStream(&sink);
    request.SetProgressProc([&](TProgressSender& sender, std::int32_t total, std::int32_t readed) {
      EXPECT_EQ(&sender, &request);
      reports.push_back({total, readed});
    });
    ASSERT_TRUE(request.Get(http_.Url(c.path), "", out)) << c.path;
    EXPECT_EQ(out, "");
    EXPECT_EQ(streamed, c.body);
    EXPECT_EQ(request.TotalSize(), c.total);
    ASSERT_FALSE(reports.empty());
    for (const auto& r : reports) EXPECT_EQ(r.total, c.total) << c.path;
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].readed, reports[i - 1].readed);
    // The final 0-byte read repeats the last numbers.
    EXPECT_EQ(reports.back().readed, static_cast<std::int32_t>(c.body.size()));
    if (reports.size() > 1) {
      EXPECT_EQ(reports[reports.size() - 2].readed, reports.back().readed);
    }
    // A report for each chunk of at most the transfer's buffer, and the closing read.
    const std::size_t chunk = TCurlTransfer::kChunkSize;
    EXPECT_GE(reports.size(), (c.body.size() + chunk - 1) / chunk + 1);
  }
}

TEST_F(HttpRequestTest, StreamAndCallbackFailuresCarryTheirClassName) {
  class TFullDisk : public IOutputSink {
   public:
    void Write(const char*, std::size_t) override { throw EWriteError("disk full"); }
  } full;
  THttpRequest request;
  std::string out;
  request.SetFileStream(&full);
  EXPECT_EQ(request.Get(http_.Url("/ok"), "", out).ErrorText(), "disk full");
  EXPECT_EQ(request.ExceptionStr(), "EWriteError");

  std::string streamed;
  TStringSink sink(streamed);
  request.SetFileStream(&sink);
  request.SetProgressProc([](TProgressSender&, std::int32_t, std::int32_t) { throw std::logic_error("ui"); });
  EXPECT_FALSE(request.Get(http_.Url("/ok"), "", out));
  EXPECT_EQ(request.ExceptionStr(), "logic_error");
}

TEST_F(HttpRequestTest, ServerCredentialsAreAskedOnceAndKept) {
  int asked = 0;
  auto provider = [&](const TCredentialsRequest& ask, TCredentials& answer) {
    EXPECT_FALSE(ask.proxy);
    EXPECT_EQ(ask.status, 401);
    EXPECT_EQ(ask.host, "127.0.0.1:" + std::to_string(http_.Port()));
    EXPECT_EQ(ask.realm, "loopback");
    // A wrong password first: the refused one is asked for again.
    answer = ++asked == 1 ? TCredentials("user", "wrong") : TCredentials("user", "secret");
    return true;
  };
  for (int i = 0; i < 2; ++i) {
    THttpRequest request;
    request.SetCredentialsProvider(provider);
    std::string out;
    const auto got = request.Get(http_.Url("/auth"), "", out);
    EXPECT_TRUE(got) << got.ErrorText();
    EXPECT_EQ(out, "welcome");
  }
  EXPECT_EQ(asked, 2);  // the second request used the kept ones
  ForgetAllCredentials();
}

// After a redirect the server that asks is named, with its scheme, and
// gets the answer; Basic over plain http is flagged as unencrypted.
TEST_F(HttpRequestTest, LoginAfterARedirectIsForTheServerThatAsks) {
  TLoopbackServer otherHttp(false), otherHttps(true);
  struct Case {
    TLoopbackServer* first;
    TLoopbackServer* asker;
    std::string scheme;
    bool unencrypted;
  };
  const Case cases[] = {{&http_, &otherHttp, "http", true}, {&https_, &otherHttps, "https", false}};
  for (const auto& c : cases) {
    std::vector<TCredentialsRequest> asks;
    THttpRequest request;
    request.SetCredentialsProvider([&](const TCredentialsRequest& ask, TCredentials& answer) {
      asks.push_back(ask);
      answer = TCredentials("user", "secret");
      return true;
    });
    std::string out;
    const auto viaRedirect = request.Get(c.first->Url("/redirect"), "to=" + c.asker->Url("/auth"), out);
    EXPECT_TRUE(viaRedirect) << viaRedirect.ErrorText();
    EXPECT_EQ(out, "welcome");
    ASSERT_EQ(asks.size(), 1u) << c.scheme;
    EXPECT_EQ(asks[0].scheme, c.scheme);
    EXPECT_EQ(asks[0].host, c.asker->Host() + ":" + std::to_string(c.asker->Port()));
    EXPECT_EQ(asks[0].unencrypted, c.unencrypted);
    EXPECT_TRUE(StoredCredentials(ServerKey(c.scheme == "https", c.asker->Host(), c.asker->Port())));
    EXPECT_FALSE(StoredCredentials(ServerKey(c.scheme == "https", c.first->Host(), c.first->Port())));
  }
  ForgetAllCredentials();
}

TEST_F(HttpRequestTest, CancelIsPermanent) {
  THttpRequest request;
  request.Cancel();
  for (int i = 0; i < 2; ++i) {
    std::string out;
    EXPECT_EQ(request.Get(http_.Url("/ok"), "", out).ErrorText(), "Request has been cancelled");
    EXPECT_EQ(request.ExceptionStr(), "EWinInetException_0");
  }
}

// Over TLS too, where a blocked read sits in the TLS layer. The bound is no
// speed goal: a close that only ends the read when the server gives up (as a
// WinInet handle's does under wine, after 28 to 88 s) must fail here.
TEST_F(HttpRequestTest, CloseFromAnotherThreadEndsABlockedRead) {
  for (const auto& [server, viaCancel] : {std::pair{&http_, false}, std::pair{&http_, true},
                                          std::pair{&https_, false}, std::pair{&https_, true}}) {
    THttpRequest request;
    std::string streamed, out;
    TStringSink sink(streamed);
    request.SetFileStream(&sink);
    std::atomic<bool> receiving{false};
    request.SetProgressProc([&](TProgressSender&, std::int32_t, std::int32_t) { receiving = true; });
    std::chrono::steady_clock::time_point closedAt;
    std::thread closer([&] {
      EXPECT_TRUE(mi::test::WaitUntil([&] { return receiving.load(); }, std::chrono::seconds(10)))
          << "no reply bytes before the close";
      closedAt = std::chrono::steady_clock::now();
      viaCancel ? request.Cancel() : request.InternetCloseHandles();
      request.InternetCloseHandles();  // a second close finds nothing open
    });
    const auto got = request.Get(server->Url("/stall"), "", out);
    const auto returnedAt = std::chrono::steady_clock::now();
    closer.join();
    EXPECT_EQ(got.ErrorText(),
              viaCancel ? "Request has been cancelled" : WinInetErrorText(wininet::kOperationCancelled))
        << server->Url("/stall");
    EXPECT_LT(returnedAt - closedAt, std::chrono::seconds(10)) << server->Url("/stall");
  }
}

TEST_F(HttpRequestTest, OneCallOperations) {
  auto text = HttpGetText(http_.Url("/echo"), "w=\xE9");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->substr(0, 4), "GET\n");
  // Bytes are read as the ANSI code page, not as UTF-8.
  text = HttpGetText(http_.Url("/echo"), "w=\xC3\xA9");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("w=\xC3\x83\xC2\xA9"), std::string::npos) << *text;
  text = HttpGetText(http_.Url("/status?code=404"), "");
  ASSERT_FALSE(text);
  EXPECT_EQ(text.ErrorText(), "Not Found");

  std::string streamed;
  TStringSink sink(streamed);
  int reports = 0;
  EXPECT_TRUE(HttpGetToStream(https_.Url("/ok"), sink, [&](TProgressSender&, std::int32_t, std::int32_t) { ++reports; }));
  EXPECT_EQ(streamed, "hello world");
  EXPECT_EQ(reports, 2);
  const auto refused = HttpGetToStream(http_.Url("/status?code=404"), sink);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.ErrorText(), "Not Found");
  EXPECT_EQ(refused.ErrorCode(), 0);
}

}  // namespace
}  // namespace mi::net
