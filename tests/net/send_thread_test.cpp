// The tracker and its sender against a real collect server on loopback,
// with the pauses shortened.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "analytics/md5_hex.h"
#include "analytics/tracker.h"
#include "net/collect_server.h"
#include "net/credentials_store.h"
#include "net/loopback_proxy.h"
#include "net/loopback_server.h"
#include "platform/volume_serial.h"
#include "profile/constants.h"
#include "support/product_values.h"

namespace mi::analytics {
namespace {

using namespace std::chrono_literals;
using mi::test::HitParam;
using mi::test::TCollectServer;

// The blanks and the tab around the values are deliberate: tests compare with the bare
// "UA-12345678-1" and "cartora_merquill", so they also prove the trimming.
TTrackerProfile Profile(std::string trackId = "UA-12345678-1") {
  return {"  " + trackId + "\t", " cartora_merquill ", "Vantrelle Cartora mini-installer"};
}

// The pause applies after a failed post only; tests raise it to make an unexpected failure show up
// as a missing hit.
TTrackerSetup QuickSetup(const std::string& host, std::chrono::milliseconds pause = 20ms) {
  TTrackerSetup setup;
  setup.collectHost = host;
  setup.timings.failurePause = pause;
  setup.timings.idlePoll = 50ms;
  // Generous: a post that times out is sent again, which a test would read
  // as a second hit; the thread checker on a loaded machine is slow.
  setup.timings.postTimeout = 10000ms;
  setup.timings.connectTimeout = 1000ms;
  return setup;
}

// A hit without a label, such as an exception, yields an empty string, so the result keeps one
// entry per hit and the positions match. Values stay escaped as they were on the wire.
std::vector<std::string> Labels(const std::vector<std::string>& hits) {
  std::vector<std::string> labels;
  for (const auto& hit : hits) labels.push_back(HitParam(hit, "el"));
  return labels;
}

TEST(SendThread, SendsHitsOneAtATimeInQueueOrderWithTheTrackerValues) {
  TCollectServer server;
  TGoogleAnalyticTracker tracker(Profile(), QuickSetup(server.Host()));
  tracker.SendEvent(TActionTypes::atOpen, "one");
  tracker.SendEvent(TActionTypes::atMiniInstaller, "two");
  tracker.SendException("EFailure");
  // Hits queued before this call must keep the default id whether or not they have gone out yet,
  // so the id has to be fixed at queueing time. Indexes 0 to 2 carry the default and 3 and 4 the
  // new one.
  tracker.SetClientID("new+id/=");
  tracker.SendCrash("ECrash");
  // The value reaches the label as a range: 4000 lies between 2000 and 5000, hence
  // "big_2000-5000".
  tracker.SendEvent(TActionTypes::atClose, "big", 4000);

  const auto hits = server.WaitForHits(5);
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_EQ(Labels(hits), (std::vector<std::string>{"one", "two", "", "", "big_2000-5000"}));
  const std::string defaultId = MD5Hex(platform::GetSystemVolumeSerial());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    SCOPED_TRACE(hits[i]);
    EXPECT_EQ(HitParam(hits[i], "tid"), "UA-12345678-1");
    EXPECT_EQ(HitParam(hits[i], "cid"), i < 3 ? defaultId : "new+id/=");
    EXPECT_EQ(HitParam(hits[i], "uid"), HitParam(hits[i], "cid"));
    EXPECT_EQ(HitParam(hits[i], "aid"), "cartora_merquill");
    // A match at position 0 means "starts with"; the version number that follows is left open.
    EXPECT_EQ(HitParam(hits[i], "an").rfind("Vantrelle%20Cartora%20mini-installer%20%5Bver.%20", 0), 0u);
  }
  EXPECT_EQ(HitParam(hits[0], "ea"), "atOpen");
  EXPECT_EQ(HitParam(hits[0], "ec"), HitParam(hits[0], "an"));
  EXPECT_EQ(HitParam(hits[2], "exd"), "EFailure");
  EXPECT_EQ(HitParam(hits[2], "exf"), "0");
  EXPECT_EQ(HitParam(hits[3], "exf"), "1");
  EXPECT_EQ(HitParam(hits[3], "ea"), "");
  EXPECT_EQ(server.UserAgent(),
            "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
            "Chrome/51.0.2704.103 Safari/537.36");
  EXPECT_EQ(server.ContentType(), "application/x-www-form-urlencoded");
  // The hits are posted, yet their parameters travel in the query string and the body stays empty.
  EXPECT_EQ(server.Bodies(), "");
}

// What the HTTP client cannot put in a request line (DEL) is escaped on the
// wire; the rest of the kept range goes as it is.
TEST(SendThread, KeptCharactersReachTheEndpoint) {
  TCollectServer server;
  TGoogleAnalyticTracker tracker(Profile(), QuickSetup(server.Host()));
  // The literal is split because a hex escape takes every hex digit after it: "\x7Fb" would be
  // read as one number, and so would "\x80c".
  tracker.SendEvent(TActionTypes::atOpen, "a\x7F" "b\xC2\x80" "c+&d");
  const auto hits = server.WaitForHits(1);
  ASSERT_EQ(hits.size(), 1u);
  // The raw hit is searched because the label holds an unescaped &, which looks like the start of
  // another parameter. No value was passed to SendEvent, and ev=1 goes out.
  EXPECT_NE(hits[0].find("&el=a%7Fb\xC2\x80" "c+&d&ev=1"), std::string::npos) << hits[0];
}

TEST(SendThread, FailingHitIsTriedSevenTimesThenTheNextGoesOut) {
  for (int status : {404, 500, 503}) {
    // The status depends on the label, so the same server refuses "bad" every time and accepts
    // "good" at once.
    TCollectServer server([status](const std::string& q) { return HitParam(q, "el") == "bad" ? status : 200; });
    TGoogleAnalyticTracker tracker(Profile(), QuickSetup(server.Host()));
    tracker.SendEvent(TActionTypes::atOpen, "bad");
    tracker.SendEvent(TActionTypes::atOpen, "good");
    // Seven attempts for "bad" plus one for "good" make the 8 hits. "good" comes last because a
    // failing hit stays ahead of the queue until it is given up.
    const auto labels = Labels(server.WaitForHits(8));
    EXPECT_EQ(labels, (std::vector<std::string>{"bad", "bad", "bad", "bad", "bad", "bad", "bad", "good"}))
        << status;
  }
}

TEST(SendThread, AnyTwoHundredCountsAsSent) {
  for (int status : {200, 204, 299}) {
    TCollectServer server([status](const std::string&) { return status; });
    TGoogleAnalyticTracker tracker(Profile(), QuickSetup(server.Host(), 60s));
    tracker.SendEvent(TActionTypes::atOpen, "a");
    tracker.SendEvent(TActionTypes::atOpen, "b");
    // A failure would hold "b" back for the minute's pause; the wait leaves
    // room for a loaded machine under the thread checker.
    EXPECT_EQ(Labels(server.WaitForHits(2, 20s)), (std::vector<std::string>{"a", "b"})) << status;
  }
}

TEST(SendThread, EmptyTrackingIdQueuesNothing) {
  TCollectServer server;
  // With the padding added by Profile the id is nothing but white space, which counts as empty
  // after trimming. Each way of sending has to check this, so all are tried.
  TGoogleAnalyticTracker tracker(Profile(" "), QuickSetup(server.Host()));
  tracker.SendEvent(TActionTypes::atOpen, "x");
  tracker.SendEvent(TActionTypes::atOpen, "x", 5);
  tracker.SendException("E");
  tracker.SendCrash("E");
  EXPECT_EQ(tracker.UnsentCount(), 0u);
}

// The caller never waits for the network, and a stop waits at most for the
// post in flight (bounded by its timeout) and its pause.
TEST(SendThread, StalledEndpointCostsTheCallerNothingAndShutdownEnds) {
  TCollectServer server;
  server.Stall();
  auto setup = QuickSetup(server.Host(), 200ms);
  setup.timings.postTimeout = 500ms;
  auto tracker = std::make_unique<TGoogleAnalyticTracker>(Profile(), setup);
  tracker->SendEvent(TActionTypes::atOpen, "stuck");
  // Makes sure the first post is in flight before the queue is filled.
  server.WaitForHits(1);
  for (int i = 0; i < 1000; ++i) tracker->SendEvent(TActionTypes::atOpen, "queued");
  // The hit in flight still counts as unsent: 1 + 1000.
  EXPECT_EQ(tracker->UnsentCount(), 1001u);

  const auto before = std::chrono::steady_clock::now();
  // Destroying the tracker ends its sender. The post may take 500 ms and the pause 200 ms, about
  // 700 ms together, so 5 s leaves ample room.
  tracker.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  // Released only after the time is taken, so that no reply from the server can have helped the
  // shutdown along.
  server.Release();
  EXPECT_EQ(server.Hits().size(), 1u) << "queued hits are dropped at shutdown, not sent";
  EXPECT_EQ(RegisteredThreadCount(), 0u);
}

// Hits take the proxy every other request takes (HTTP_PROXY here, which
// libcurl would not read by itself) and the login the user gave it.
TEST(SendThread, HitsGoThroughTheConfiguredProxyWithTheKeptLogin) {
  // The other proxy variables are overridden so that settings of the machine cannot decide the
  // route; a no_proxy entry for loopback would bypass the proxy under test.
  std::vector<std::unique_ptr<mi::test::TScopedEnv>> env;
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                           "NO_PROXY"})
    env.push_back(std::make_unique<mi::test::TScopedEnv>(name, nullptr));
  mi::test::TLoopbackProxy proxy;
  env.push_back(std::make_unique<mi::test::TScopedEnv>("HTTP_PROXY", proxy.Address()));
  // The login is stored under the proxy's own key and must be there before the tracker starts
  // sending.
  net::StoreCredentials(net::ProxyKey(proxy.Address()), {proxy.User(), proxy.Password()});
  TCollectServer server;
  {
    // The inner scope ends the tracker, and with it the sender, before the credentials are
    // forgotten.
    TGoogleAnalyticTracker tracker(Profile(), QuickSetup(server.Host()));
    tracker.SendEvent(TActionTypes::atOpen, "via proxy");
    ASSERT_EQ(server.WaitForHits(1).size(), 1u);
  }
  net::ForgetAllCredentials();
  EXPECT_EQ(HitParam(server.Hits()[0], "el"), "via%20proxy");
  // A plain HTTP request sent through a proxy names the absolute URL in its request line, which is
  // what this match relies on.
  EXPECT_EQ(proxy.Requests("POST http://" + server.Host() + "/collect"), 2) << "the challenge, then the login";
}

TEST(SendThread, ProcessWideTrackerIsMadeFromTheProfileAndAgainAfterShutdown) {
  TCollectServer server;
  mi::test::TProductValues window;
  auto& constants = profile::TConstants::GetInstance();
  constants.SetConstInterface(&window);
  // Must come before the first GetGoogleAnalyticTracker, since the tracker is made from this setup
  // and the profile on demand.
  SetGoogleAnalyticTrackerSetup(QuickSetup(server.Host()));

  GetGoogleAnalyticTracker().SendEvent(TActionTypes::atOpen, "first");
  ASSERT_EQ(server.WaitForHits(1).size(), 1u);
  ShutdownGoogleAnalyticTracker();
  EXPECT_EQ(RegisteredThreadCount(), 0u);
  GetGoogleAnalyticTracker().SendEvent(TActionTypes::atOpen, "second");
  // The server counts hits over its whole life, so the total of 2 includes "first" and the new one
  // is at index 1.
  const auto hits = server.WaitForHits(2);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(HitParam(hits[1], "el"), "second");
  EXPECT_EQ(HitParam(hits[1], "aid"), "cartora_merquill");
  EXPECT_EQ(HitParam(hits[1], "an").rfind("Vantrelle%20Cartora%20mini-installer%20%5Bver.%20", 0), 0u);

  SetGoogleAnalyticTrackerSetup({});
  // The constants are process-wide while the window is local to this test, so the pointer has to
  // be cleared before the window goes.
  constants.SetConstInterface(nullptr);
}

}  // namespace
}  // namespace mi::analytics
