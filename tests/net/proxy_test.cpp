#ifndef _WIN32
#include <gio/gio.h>
#endif
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/credentials.h"
#include "net/credentials_store.h"
#include "net/downloader.h"
#include "net/http_request.h"
#include "net/loopback_proxy.h"
#include "net/proxy_config.h"
#include "net/requester.h"
#ifndef _WIN32
#include "net/session_bus.h"
#endif
#include "net/desktop_proxy.h"
#include "net/worker_fixture.h"
#include "support/file_text.h"
#include "support/stderr_capture.h"
#include "support/scratch_dir.h"
#include "support/ui_wait.h"

namespace mi::net {
namespace {

using mi::test::TLoopbackProxy;
using mi::test::TLoopbackServer;
using mi::test::TScopedEnv;

TEST(ProxySettingsTest, ProxyAddresses) {
  struct Case {
    std::string given;
    bool ok;
    std::string address, user, password;
  };
  const Case cases[] = {
      {"proxy.corp:3128", true, "http://proxy.corp:3128", "", ""},
      {"HTTP://Proxy.Corp:3128/", true, "http://proxy.corp:3128", "", ""},
      {"http://proxy.corp", true, "http://proxy.corp:80", "", ""},
      {"https://proxy.corp", true, "https://proxy.corp:443", "", ""},
      {"socks5h://10.0.0.1", true, "socks5h://10.0.0.1:1080", "", ""},
      {"http://jo%40corp:p%3Ass@proxy:8080", true, "http://proxy:8080", "jo@corp", "p:ss"},
      {"http://[::1]:3128", true, "http://[::1]:3128", "", ""},
      {"ftp://proxy:21", false, "", "", ""},
      {"http://proxy:99999", false, "", "", ""},
      {"http://:3128", false, "", "", ""},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseProxy(c.given);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.given;
    if (!parsed || !c.ok) continue;
    EXPECT_EQ(parsed->address, c.address) << c.given;
    EXPECT_EQ(parsed->user, c.user) << c.given;
    EXPECT_EQ(parsed->password, c.password) << c.given;
  }
}

TEST(ProxySettingsTest, NoProxyLists) {
  struct Case {
    std::string list, host;
    long port;
    bool bypass;
  };
  const Case cases[] = {
      {"*", "anything.example", 443, true},
      {"", "maker.example", 443, false},
      {"maker.example", "maker.example", 443, true},
      {"maker.example", "dl.maker.example", 443, true},
      {"maker.example", "evilmaker.example", 443, false},
      {".maker.example", "maker.example", 443, true},
      {"*.maker.example", "dl.maker.example", 443, true},
      {"localhost, 127.0.0.1", "127.0.0.1", 80, true},
      {"other.example,MAKER.example", "Maker.Example", 80, true},
      {"maker.example:8443", "maker.example", 443, false},
      {"maker.example:443", "maker.example", 443, true},
      // A port alone names no host: skipped, the rest still read.
      {":443", "maker.example", 443, false},
      {":443", "maker.example.", 443, false},
      {":443, maker.example", "maker.example", 443, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NoProxyMatches(c.list, c.host, c.port), c.bypass) << c.list << " / " << c.host;
}

// An automatic configuration script sees an https address only as scheme,
// host and port; the proxy of a plain one sees all of it anyway.
TEST(ProxySettingsTest, AddressGivenToTheDesktopLookup) {
  struct Case {
    std::string url;
    bool secure;
    std::string host;
    long port;
    std::string looked;
  };
  const Case cases[] = {
      {"https://dl.example/setup.exe?token=abc", true, "dl.example", 443, "https://dl.example:443/"},
      {"https://dl.example:8443/a/b", true, "dl.example", 8443, "https://dl.example:8443/"},
      {"https://dl.example/", true, "dl.example", 0, "https://dl.example:443/"},
      {"http://dl.example/a?b=c", false, "dl.example", 0, "http://dl.example/a?b=c"},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupAddress(c.url, c.secure, c.host, c.port), c.looked) << c.url;
}

TEST(ProxySettingsTest, EnvironmentVariables) {
  // Lower case wins over upper case; either works alone.
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                         "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
  std::vector<std::unique_ptr<TScopedEnv>> cleared;
  for (const char* name : names) cleared.push_back(std::make_unique<TScopedEnv>(name, nullptr));
  EXPECT_FALSE(ReadProxyEnvironment().Any());
  EXPECT_EQ(EnvironmentProxy(ReadProxyEnvironment(), true, "h", 443), std::nullopt);
  {
    TScopedEnv upper("HTTPS_PROXY", "upper:1"), lower("https_proxy", "lower:2"), all("ALL_PROXY", "all:3");
    TScopedEnv no("NO_PROXY", "skip.example");
    const TProxyEnvironment env = ReadProxyEnvironment();
    EXPECT_EQ(EnvironmentProxy(env, true, "h", 443), "lower:2");
    EXPECT_EQ(EnvironmentProxy(env, false, "h", 80), "all:3");
    EXPECT_EQ(EnvironmentProxy(env, true, "skip.example", 443), "");
  }
}

// The request through a real proxy that wants a login.
class ProxyTest : public mi::test::WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
      env_.push_back(std::make_unique<TScopedEnv>(name, nullptr));
  }
  void TearDown() override {
    SetCredentialsPrompt({});
    ForgetAllCredentials();
    env_.clear();
    WorkerTest::TearDown();
  }
  void UseProxy(const std::string& address) {
    env_.push_back(std::make_unique<TScopedEnv>("http_proxy", address));
    env_.push_back(std::make_unique<TScopedEnv>("HTTPS_PROXY", address));
  }
  // Answers each question with the next of answers; nullopt refuses.
  THttpRequest::TCredentialsProvider Answers(std::vector<std::optional<TCredentials>> answers) {
    return [this, answers](const TCredentialsRequest& ask, TCredentials& answer) {
      asks_.push_back(ask);
      const auto& next = answers.at(std::min(asks_.size(), answers.size()) - 1);
      if (next) answer = *next;
      return next.has_value();
    };
  }
  TCredentials Right() const { return {proxy_.User(), proxy_.Password()}; }
#ifndef _WIN32  // the Windows desktop's settings have their own test (auto_config_proxy_test)
  // The GNOME desktop's proxy settings, in memory: mode "manual" names the
  // test proxy for http and https, "auto" the configuration script's address.
  void UseDesktopSettings(const char* mode, const std::string& autoconfigUrl) {
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"GSETTINGS_BACKEND", "memory"},
                                      {"XDG_CURRENT_DESKTOP", "GNOME"},
                                      {"GIO_USE_PROXY_RESOLVER", "gnome"}})
      env_.push_back(std::make_unique<TScopedEnv>(name, value));
    std::unique_ptr<GSettings, decltype(&g_object_unref)> settings(g_settings_new("org.gnome.system.proxy"),
                                                                   &g_object_unref);
    const char* const noHosts[] = {nullptr};
    g_settings_set_strv(settings.get(), "ignore-hosts", noHosts);
    for (const char* child : {"org.gnome.system.proxy.http", "org.gnome.system.proxy.https"}) {
      std::unique_ptr<GSettings, decltype(&g_object_unref)> scheme(g_settings_new(child), &g_object_unref);
      g_settings_set_string(scheme.get(), "host", "127.0.0.1");
      g_settings_set_int(scheme.get(), "port", proxy_.Port());
    }
    g_settings_set_string(settings.get(), "autoconfig-url", autoconfigUrl.c_str());
    g_settings_set_string(settings.get(), "mode", mode);
    g_settings_sync();
  }
#endif

  TLoopbackProxy proxy_;
  TLoopbackServer https_{true};
  std::vector<std::unique_ptr<TScopedEnv>> env_;
  std::vector<TCredentialsRequest> asks_;
};

TEST_F(ProxyTest, LoginOnceThenKeptOverHttpAndHttps) {
  UseProxy(proxy_.Address());
  for (TLoopbackServer* server : {&http_, &https_}) {
    for (int i = 0; i < 2; ++i) {
      THttpRequest request;
      request.SetCredentialsProvider(Answers({Right()}));
      std::string out;
      const auto got = request.Post(server->Url("/ok"), "", out);
      EXPECT_TRUE(got) << got.ErrorText();
      EXPECT_EQ(out, "hello world");
    }
  }
  // One question for the proxy, whichever server is behind it.
  ASSERT_EQ(asks_.size(), 1u);
  EXPECT_TRUE(asks_[0].proxy);
  EXPECT_EQ(asks_[0].status, 407);
  EXPECT_EQ(asks_[0].host, "127.0.0.1:" + std::to_string(proxy_.Port()));
  EXPECT_EQ(asks_[0].realm, "Tinyproxy");
  EXPECT_GE(proxy_.Requests("POST http://127.0.0.1:" + std::to_string(http_.Port()) + "/ok"), 2);
  EXPECT_GE(proxy_.Requests("CONNECT " + https_.Host() + ":" + std::to_string(https_.Port())), 2);
}

TEST_F(ProxyTest, RefusedLoginAsksAgainAndCancelFailsWithTheReason) {
  UseProxy(proxy_.Address());
  for (TLoopbackServer* server : {&http_, &https_}) {
    asks_.clear();
    THttpRequest request;
    request.SetCredentialsProvider(Answers({std::nullopt}));
    std::string out;
    const auto got = request.Get(server->Url("/ok"), "", out);
    EXPECT_EQ(asks_.size(), 1u);
    EXPECT_EQ(got.ErrorText(), "Proxy Authentication Required");
    EXPECT_EQ(request.ExceptionStr(), "EWinInetException_0");
    EXPECT_EQ(out, "");
  }
  // This proxy refuses a wrong login with 401 rather than 407; on the tunnel
  // it is still the proxy asking. Refused credentials are not kept.
  asks_.clear();
  {
    THttpRequest request;
    request.SetCredentialsProvider(
        Answers({TCredentials(proxy_.User(), "wrong"), TCredentials(proxy_.User(), "wrong too"), Right()}));
    std::string out;
    const auto got = request.Get(https_.Url("/ok"), "", out);
    EXPECT_TRUE(got) << got.ErrorText();
    ASSERT_EQ(asks_.size(), 3u);
    EXPECT_TRUE(asks_[2].proxy);
    EXPECT_EQ(StoredCredentials(ProxyKey("http://127.0.0.1:" + std::to_string(proxy_.Port())))->password,
              proxy_.Password());
  }
  ForgetAllCredentials();
  // Nobody to ask: the tunnel's 407 is a refused status, not a broken connection.
  THttpRequest request;
  std::string out;
  const auto got = request.Get(https_.Url("/ok"), "", out);
  EXPECT_EQ(got.ErrorText(), "Proxy Authentication Required");
  EXPECT_EQ(got.ErrorCode(), 0);
}

// A login refused again and again is asked three times, then the request
// ends with the refusing reply's reason, as a cancelled question does.
TEST_F(ProxyTest, RefusedLoginIsAskedThreeTimesAtMost) {
  struct Case {
    const char* what;
    bool viaProxy;
    std::string url;
    std::string reason;
  };
  // Direct first: the proxy, once set, stays.
  const Case cases[] = {
      {"server", false, http_.Url("/auth"), "Unauthorized"},
      {"proxy, plain http", true, http_.Url("/ok"), "Unauthorized"},
      {"proxy, tunnel", true, https_.Url("/ok"), "Unauthorized"},
  };
  bool proxied = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.viaProxy && !proxied) UseProxy(proxy_.Address());
    proxied = c.viaProxy;
    asks_.clear();
    THttpRequest request;
    request.SetCredentialsProvider(Answers({TCredentials(proxy_.User(), "wrong")}));
    std::string out;
    const auto got = request.Get(c.url, "", out);
    ASSERT_EQ(asks_.size(), 3u);
    for (const auto& ask : asks_) {
      EXPECT_EQ(ask.proxy, c.viaProxy);
      // On Windows too: a proxy offering Basic alone never saw the logon.
      EXPECT_FALSE(ask.logonRefused);
    }
    EXPECT_EQ(got.ErrorText(), c.reason);
    EXPECT_EQ(got.ErrorCode(), 0);
    EXPECT_EQ(request.ExceptionStr(), "EWinInetException_0");
    EXPECT_EQ(out, "");
    asks_.clear();
  }
}

// A site behind the tunnel that answers 407 is the site refusing: no proxy
// login is asked for and the kept one stays.
TEST_F(ProxyTest, SiteAnswering407InsideTheTunnelIsTheSitesReply) {
  UseProxy(proxy_.Address());
  const std::string key = ProxyKey("http://127.0.0.1:" + std::to_string(proxy_.Port()));
  StoreCredentials(key, Right());
  THttpRequest request;
  request.SetCredentialsProvider(Answers({std::nullopt}));
  std::string out;
  const auto got = request.Get(https_.Url("/status?code=407&realm=Site%20realm"), "", out);
  EXPECT_EQ(got.ErrorText(), "Proxy Authentication Required");
  EXPECT_TRUE(asks_.empty());
  ASSERT_TRUE(StoredCredentials(key));
  EXPECT_EQ(StoredCredentials(key)->password, proxy_.Password());
}

// Plain http through a proxy that refuses a wrong login with 401 in its own
// realm: that is the proxy asking again, never a server login.
TEST_F(ProxyTest, ProxyRefusingWithA401OnPlainHttpAsksForTheProxysLogin) {
  UseProxy(proxy_.Address());
  const std::string key = ProxyKey("http://127.0.0.1:" + std::to_string(proxy_.Port()));
  const TCredentials wrong(proxy_.User(), "wrong");
  struct Case {
    const char* what;
    std::optional<TCredentials> kept;
    std::vector<std::optional<TCredentials>> answers;
    std::size_t asks;
  };
  const Case cases[] = {
      {"wrong, then right", std::nullopt, {wrong, Right()}, 2},
      {"kept wrong one, then right", wrong, {Right()}, 1},
      {"wrong twice, then right", std::nullopt, {wrong, wrong, Right()}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetAllCredentials();
    asks_.clear();
    if (c.kept) StoreCredentials(key, *c.kept);
    THttpRequest request;
    request.SetCredentialsProvider(Answers(c.answers));
    std::string out;
    const auto got = request.Get(http_.Url("/ok"), "", out);
    EXPECT_TRUE(got) << got.ErrorText();
    EXPECT_EQ(out, "hello world");
    ASSERT_EQ(asks_.size(), c.asks);
    for (const auto& ask : asks_) EXPECT_TRUE(ask.proxy) << ask.status;
    EXPECT_EQ(StoredCredentials(key)->password, proxy_.Password());
  }
  // The server behind the proxy asking in a realm of its own is still the
  // server; the proxy's login stays.
  asks_.clear();
  THttpRequest request;
  request.SetCredentialsProvider(Answers({TCredentials("user", "secret")}));
  std::string out;
  const auto got = request.Get(http_.Url("/auth"), "", out);
  EXPECT_TRUE(got) << got.ErrorText();
  ASSERT_EQ(asks_.size(), 1u);
  EXPECT_FALSE(asks_[0].proxy);
  EXPECT_EQ(asks_[0].realm, "loopback");
  EXPECT_EQ(StoredCredentials(key)->password, proxy_.Password());
}

// A setting that is no usable proxy fails the request at the proxy; its
// password never reaches standard error through libcurl's message.
TEST_F(ProxyTest, UnusableSettingKeepsItsPasswordToItself) {
  for (const char* setting : {"ftp://jo:s3cret@proxy.invalid:21", "http://jo:s3cret@proxy.invalid:99999",
                              "http://jo:s3cret@:3128", "gopher://jo:p@s3cret@proxy.invalid"}) {
    TScopedEnv proxy("http_proxy", setting);
    mi::test::TStderrCapture captured;
    THttpRequest request;
    std::string out;
    EXPECT_FALSE(request.Get(http_.Url("/ok"), "", out)) << setting;
    const std::string written = captured.Text();
    EXPECT_NE(written, "") << setting;
    EXPECT_EQ(written.find("s3cret"), std::string::npos) << written;
  }
  EXPECT_EQ(http_.Hits("/ok"), 0);
}

TEST_F(ProxyTest, NoProxyGoesAround) {
  UseProxy(proxy_.Address());
  // The Windows programs reach the TLS server as localhost.
  for (const char* list : {"127.0.0.1 localhost", "localhost,127.0.0.1", "*"}) {
    TScopedEnv noProxy("NO_PROXY", list);
    for (TLoopbackServer* server : {&http_, &https_}) {
      THttpRequest request;
      request.SetCredentialsProvider(Answers({std::nullopt}));
      std::string out;
      const auto got = request.Get(server->Url("/ok"), "", out);
      EXPECT_TRUE(got) << list << ": " << got.ErrorText();
    }
  }
  EXPECT_TRUE(asks_.empty());
  EXPECT_EQ(proxy_.Requests(), 0);
}

#ifndef _WIN32  // GIO's resolver
// The desktop's settings through GIO, with GSettings kept in memory; the
// environment wins where it names a proxy.
TEST_F(ProxyTest, DesktopSettingsAndTheEnvironmentOverThem) {
  UseDesktopSettings("manual", "");
  for (TLoopbackServer* server : {&http_, &https_}) {
    THttpRequest request;
    request.SetCredentialsProvider(Answers({Right()}));
    std::string out;
    const auto got = request.Get(server->Url("/ok"), "", out);
    EXPECT_TRUE(got) << got.ErrorText();
  }
  EXPECT_EQ(asks_.size(), 1u);
  const int viaDesktop = proxy_.Requests();
  EXPECT_GE(viaDesktop, 2);

  TLoopbackProxy open("", "");
  UseProxy(open.Address());
  THttpRequest request;
  std::string out;
  const auto got = request.Get(https_.Url("/ok"), "", out);
  EXPECT_TRUE(got) << got.ErrorText();
  EXPECT_EQ(open.Requests("CONNECT"), 1);
  EXPECT_EQ(proxy_.Requests(), viaDesktop);
}

// An automatic configuration script that never returns holds a request only
// for the lookup's short limit, and a cancel ends it at once.
TEST_F(ProxyTest, StalledConfigurationScriptIsCutShortAndCancellable) {
  mi::test::TSessionBus bus;
  mi::test::TPacRunnerStandIn runner(bus, [](const std::string&) { return std::vector<std::string>(); });
  UseDesktopSettings("auto", http_.Url("/proxy.pac"));
  const auto started = std::chrono::steady_clock::now();
  THttpRequest request;
  std::string out;
  const auto got = request.Get(https_.Url("/ok"), "", out);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_TRUE(got) << got.ErrorText();  // given up: straight to the server
  // Well under the resolver's own 25 s, with room for the request itself on a
  // loaded machine under the thread checker.
  EXPECT_LT(took, kProxyLookupLimit + std::chrono::seconds(12)) << "the resolver's own 25 s were waited out";

  THttpRequest cancelled;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancelled.Cancel();
  });
  const auto again = std::chrono::steady_clock::now();
  EXPECT_EQ(cancelled.Get(https_.Url("/ok"), "", out).ErrorText(), "Request has been cancelled");
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - again, kProxyLookupLimit);
  EXPECT_EQ(runner.Lookups().size(), 2u);
  EXPECT_EQ(proxy_.Requests(), 0);
}

// The script learns scheme, host and port of an https address, never its
// path or query; it is obeyed.
TEST_F(ProxyTest, ConfigurationScriptSeesOnlyTheHttpsOrigin) {
  mi::test::TSessionBus bus;
  const std::string viaProxy = "http://127.0.0.1:" + std::to_string(proxy_.Port());
  mi::test::TPacRunnerStandIn runner(bus, [&](const std::string&) { return std::vector<std::string>{viaProxy}; });
  UseDesktopSettings("auto", http_.Url("/proxy.pac"));
  THttpRequest request;
  request.SetCredentialsProvider(Answers({Right()}));
  std::string out;
  const auto got = request.Get(https_.Url("/ok"), "token=private", out);
  EXPECT_TRUE(got) << got.ErrorText();
  EXPECT_EQ(runner.Lookups(), std::vector<std::string>{"https://127.0.0.1:" + std::to_string(https_.Port()) + "/"});
  EXPECT_GE(proxy_.Requests("CONNECT 127.0.0.1:" + std::to_string(https_.Port())), 1);
}
#endif

// The workers ask through the program's prompt on the UI thread while they
// wait; what the user gave serves the later request and download.
TEST_F(ProxyTest, WorkersAskOnTheUiThreadOnce) {
  UseProxy(proxy_.Address());
  int prompts = 0;
  SetCredentialsPrompt([&](const TCredentialsRequest& ask, const std::function<bool()>& cancelled,
                           TCredentials& answer) {
    EXPECT_TRUE(loop_.IsUiThread());
    EXPECT_TRUE(cancelled && !cancelled());
    EXPECT_TRUE(ask.proxy);
    ++prompts;
    answer = Right();
    return true;
  });
  std::string error;
  EXPECT_EQ(TRequester(https_.Url("/ok")).SetErrorStr(&error).StartRequest(), "hello world");
  EXPECT_EQ(error, "");

  mi::test::TScratchDir dir("proxy");
  TDownloader downloader(http_.Url("/bytes?n=100000"), dir / "qx_1.exe");
  downloader.SetErrorStr(&error).StartDownload();
  EXPECT_EQ(error, "");
  EXPECT_EQ(mi::test::ReadWholeFile(dir / "qx_1.exe"), mi::test::PatternBytes(100000));
  EXPECT_EQ(prompts, 1);
}

TEST_F(ProxyTest, WorkerQuestionEndsWithCancelOrRefusal) {
  UseProxy(proxy_.Address());
  // A refusal ends the worker at once with the reply's reason; no retry asks again.
  int prompts = 0;
  SetCredentialsPrompt([&](const TCredentialsRequest&, const std::function<bool()>&, TCredentials&) {
    ++prompts;
    return false;
  });
  std::string error;
  EXPECT_EQ(TRequester(https_.Url("/ok")).SetRetryTimeout(30).SetErrorStr(&error).StartRequest(), "");
  EXPECT_EQ(error, "Proxy Authentication Required");
  EXPECT_EQ(prompts, 1);
  reported_.clear();

  // A confirmed cancel while the question is open closes it and ends the
  // request as a cancel: no report, nothing sent again.
  mi::platform::TPlainCancelButton button;
  bool closedByCancel = false;
  SetCredentialsPrompt([&](const TCredentialsRequest&, const std::function<bool()>& cancelled,
                           TCredentials& answer) {
    loop_.Post([&] { button.Click(true); });
    EXPECT_TRUE(mi::test::HandleMessagesFor(cancelled, std::chrono::seconds(30)))
        << "the cancel never reached the open question";
    closedByCancel = true;
    answer = Right();
    return true;  // too late: the request is cancelled
  });
  error.clear();
  const int before = proxy_.Requests();
  EXPECT_EQ(TRequester(https_.Url("/ok")).SetRetryTimeout(30).SetCancelMarqBtn(&button).SetErrorStr(&error).StartRequest(), "");
  EXPECT_TRUE(closedByCancel);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(reported_.empty());
  EXPECT_EQ(proxy_.Requests(), before + 1);
}

}  // namespace
}  // namespace mi::net
