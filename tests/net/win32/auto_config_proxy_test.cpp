/*
 * Runs the proxy lookup against configuration scripts served on loopback. An answer has three
 * forms: a proxy address, an empty string for a direct connection, and no value when the script
 * gave no usable answer. The slow and stalling scripts hold a lookup open long enough to test its
 * time limit, its cancel and the sharing of one lookup between callers. The server runs on its own
 * thread for the length of each fixture test.
 */
#include "net/auto_config_proxy.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "net/desktop_proxy.h"
#include "support/bounded_wait.h"
#include "support/free_port.h"

namespace mi::net {
namespace {

using namespace std::chrono_literals;

// Serves automatic configuration scripts on loopback; /stall.pac never
// answers until the server goes.
class TScriptServer {
 public:
  TScriptServer() {
    Script("/proxy.pac", "function FindProxyForURL(url, host) { return 'PROXY 127.0.0.1:3128; DIRECT'; }");
    Script("/by-host.pac",
           "function FindProxyForURL(url, host) {"
           "  return host == 'inside.example' ? 'DIRECT' : 'PROXY gate.example:8080'; }");
    Script("/direct.pac", "function FindProxyForURL(url, host) { return 'DIRECT'; }");
    Script("/broken.pac", "this is not a script {");
    server_.Get("/slow.pac", [this](const httplib::Request&, httplib::Response& res) {
      // Counted before the wait, so a fetch shows up as soon as it has begun. The counter is
      // atomic because handlers run on the server's threads while the test reads it.
      ++slowFetches_;
      std::this_thread::sleep_for(700ms);
      res.set_content("function FindProxyForURL(url, host) { return 'PROXY 127.0.0.1:3128'; }",
                      "application/x-ns-proxy-autoconfig");
    });
    server_.Get("/stall.pac", [this](const httplib::Request&, httplib::Response& res) {
      while (!stopping_) std::this_thread::sleep_for(20ms);
      res.status = 503;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The routes are all set before the listening thread starts, and the constructor waits here so
    // that no lookup meets a server that is not yet up.
    EXPECT_TRUE(mi::test::WaitUntil([this] { return server_.is_running(); }, 10s));
  }
  ~TScriptServer() {
    // This has to come first: a handler still looping in /stall.pac would keep its server thread
    // busy, and the join below would not return.
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int SlowFetches() const { return slowFetches_; }

 private:
  // The text is captured by value, as the handler is called long after this method has returned.
  void Script(const std::string& path, std::string text) {
    server_.Get(path, [text](const httplib::Request&, httplib::Response& res) {
      res.set_content(text, "application/x-ns-proxy-autoconfig");
    });
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> slowFetches_{0};
};

class AutoConfigProxyTest : public ::testing::Test {
 protected:
  TScriptServer scripts_;
};

TEST_F(AutoConfigProxyTest, ScriptsAnswerTheFirstChoiceOrDirect) {
  // No server listens on this port, so the script cannot be fetched at all.
  const std::string closed = "http://127.0.0.1:" + std::to_string(mi::test::FreeLoopbackPort()) + "/x.pac";
  const struct {
    std::string script, url;
    std::optional<std::string> want;
  } cases[] = {
      {scripts_.Url("/proxy.pac"), "http://dl.example/setup.exe", "http://127.0.0.1:3128"},
      {scripts_.Url("/by-host.pac"), "https://outside.example:443/", "http://gate.example:8080"},
      {scripts_.Url("/by-host.pac"), "https://inside.example:443/", ""},
      {scripts_.Url("/direct.pac"), "http://dl.example/", ""},
      // No usable script: no answer, and the caller falls back.
      {scripts_.Url("/broken.pac"), "http://dl.example/", std::nullopt},
      {closed, "http://dl.example/", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutoConfigProxy(c.url, c.script, nullptr, 10s), c.want) << c.script << " " << c.url;
}

TEST_F(AutoConfigProxyTest, StalledScriptEndsOnTheLimitOrTheCancel) {
  auto started = std::chrono::steady_clock::now();
  // The limit is 500 ms; the 5 seconds allowed below leave room for a slow machine.
  EXPECT_EQ(AutoConfigProxy("http://dl.example/", scripts_.Url("/stall.pac"), nullptr, 500ms), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

  TProxyLookupCancel cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(300ms);
    cancel.Cancel();
  });
  started = std::chrono::steady_clock::now();
  // With a limit of 60 seconds, a return within 5 can only be due to the cancel, which comes after
  // about 300 ms.
  EXPECT_EQ(AutoConfigProxy("http://dl.example/", scripts_.Url("/stall.pac"), &cancel, 60s), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  canceller.join();
  EXPECT_TRUE(cancel.Cancelled());
  // Once cancelled, a lookup does not start.
  EXPECT_EQ(AutoConfigProxy("http://dl.example/", scripts_.Url("/proxy.pac"), &cancel, 10s), std::nullopt);
}

// Callers asking the same at once share one lookup (the ad fetches start
// together); one that gives up early leaves it running for the others.
TEST_F(AutoConfigProxyTest, SameLookupsAtOnceShareOneThatOutlivesACancelledCaller) {
  const std::string script = scripts_.Url("/slow.pac");
  // The cancelled caller starts from "unset", so an empty result must have come from the lookup
  // itself. Each thread writes its own slot, and the slots are read only after the joins, so no
  // lock is needed.
  std::optional<std::string> patient[3], cancelled = "unset";
  TProxyLookupCancel cancel;
  std::thread callers[4];
  callers[0] = std::thread([&] { cancelled = AutoConfigProxy("http://dl.example/", script, &cancel, 10s); });
  for (int i = 1; i < 4; ++i)
    callers[i] =
        std::thread([&, i] { patient[i - 1] = AutoConfigProxy("http://dl.example/", script, nullptr, 10s); });
  // The script takes 700 ms to answer, so at 200 ms the callers have had time to join the lookup
  // and the cancel still falls in the middle of it.
  std::this_thread::sleep_for(200ms);
  cancel.Cancel();
  for (auto& caller : callers) caller.join();
  for (const auto& answer : patient) EXPECT_EQ(answer, "http://127.0.0.1:3128");
  EXPECT_EQ(cancelled, std::nullopt);
  // One fetch for four callers is the proof of sharing, and it is read before the next lookup can
  // add to it.
  EXPECT_EQ(scripts_.SlowFetches(), 1);
  // Once it has answered, the next caller looks again (WinHTTP may keep
  // the script it fetched, so the fetches tell nothing more).
  EXPECT_EQ(AutoConfigProxy("http://dl.example/", script, nullptr, 10s), "http://127.0.0.1:3128");
}

// A fresh prefix's Internet settings name no proxy: requests go direct.
TEST(DesktopProxy, NoSettingsGoDirect) { EXPECT_EQ(DesktopProxy("http://dl.example/"), ""); }

}  // namespace
}  // namespace mi::net
