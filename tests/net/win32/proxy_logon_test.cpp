#include <gtest/gtest.h>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/core/credentials_question.h"
#include "net/credentials_store.h"
#include "net/http_request.h"
#include "net/loopback_proxy.h"
#include "net/win32/ntlm_proxy.h"

namespace mi::net {
namespace {

using mi::test::TNtlmProxy;
using mi::test::TScopedEnv;

// The Windows libcurl signs in to a proxy through SSPI, with Negotiate or NTLM.
TEST(ProxyLogonTest, LibcurlSignsInThroughSspi) {
  const curl_version_info_data* info = ::curl_version_info(CURLVERSION_NOW);
  for (const auto& [feature, name] : {std::pair{CURL_VERSION_SSPI, "SSPI"}, std::pair{CURL_VERSION_NTLM, "NTLM"},
                                      std::pair{CURL_VERSION_SPNEGO, "SPNEGO"}})
    EXPECT_NE(info->features & feature, 0) << name;
}

// A proxy that demands NTLM gets the logged-on user's sign-in first, without
// a question; the user is asked only once that fails, at most three times.
// Wine's NTLM starts the logon's sign-in but cannot finish it (it would need
// winbind's cached logon), so here the logon always ends in a question.
TEST(ProxyLogonTest, LogonFirstThenAtMostThreeQuestions) {
  struct Case {
    const char* what;
    std::string acceptedUser;
    std::vector<std::string> typed;  // what the user answers, in turn; "" cancels
    std::size_t questions;
    std::ptrdiff_t typedSignIns;  // NTLM answers in the typed user's name
    bool ok;
  };
  const Case cases[] = {
      {"logon refused, typed accepted", "typed-user", {"typed-user"}, 1, 1, true},
      {"logon refused, question cancelled", "typed-user", {""}, 1, 0, false},
      {"every sign-in refused", "", {"typed-user"}, 3, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetAllCredentials();
    TNtlmProxy proxy(c.acceptedUser);
    TScopedEnv http("http_proxy", proxy.Address());
    THttpRequest request;
    std::size_t questions = 0;
    request.SetCredentialsProvider([&](const TCredentialsRequest& ask, TCredentials& answer) {
      EXPECT_TRUE(ask.proxy);
      EXPECT_EQ(ask.status, 407);
      EXPECT_TRUE(ask.logonRefused);
      EXPECT_NE(mi::app::CredentialsQuestion(ask).find(mi::app::kLogonRefusedNote), std::string::npos);
      proxy.Note("question");
      const std::string& user = c.typed.at(std::min(questions, c.typed.size() - 1));
      ++questions;
      if (user.empty()) return false;
      answer = TCredentials(user, "typed password");
      return true;
    });
    std::string out;
    const auto got = request.Get("http://127.0.0.1:9/ok", "", out);
    EXPECT_EQ(got.Ok(), c.ok) << got.ErrorText();
    EXPECT_EQ(questions, c.questions);
    if (!c.ok) {
      EXPECT_EQ(got.ErrorText(), "Proxy Authentication Required");
    }
    const std::vector<std::string> events = proxy.Events();
    std::string all;
    for (const auto& e : events) all += e + "; ";
    // The answer to the first challenge carried an NTLM message, before
    // anybody was asked; typed ones go by NTLM too.
    ASSERT_GE(events.size(), 3u) << all;
    EXPECT_EQ(events[0], "challenge") << all;
    EXPECT_EQ(events[1], "NTLM 1") << all;
    EXPECT_EQ(std::count(events.begin(), events.end(), "NTLM 3 typed-user"), c.typedSignIns) << all;
    if (c.ok) {
      EXPECT_EQ(out, "signed in as typed-user");
    }
  }
  ForgetAllCredentials();
}

// A proxy that offers Negotiate alone (Kerberos, in a domain): where SSPI
// cannot sign in with the logon (wine has no Kerberos and makes no token at
// all), the user is asked once, as for a refused logon, and the request does
// not fail as a broken transfer. Windows sends the logon's token first.
TEST(ProxyLogonTest, NegotiateOnlyProxyWithoutALogonTokenAsks) {
  ForgetAllCredentials();
  TNtlmProxy proxy("", "Negotiate");
  TScopedEnv http("http_proxy", proxy.Address());
  THttpRequest request;
  request.SetCredentialsProvider([&](const TCredentialsRequest& ask, TCredentials&) {
    EXPECT_TRUE(ask.logonRefused);
    proxy.Note("question");
    return false;
  });
  std::string out;
  const auto got = request.Get("http://127.0.0.1:9/ok", "", out);
  EXPECT_EQ(got.ErrorText(), "Proxy Authentication Required");
  EXPECT_EQ(got.ErrorCode(), 0);
  const std::vector<std::string> events = proxy.Events();
  std::string all;
  for (const auto& e : events) all += e + "; ";
  EXPECT_EQ(std::count(events.begin(), events.end(), "question"), 1) << all;
  EXPECT_EQ(events.back(), "question") << all;
  ForgetAllCredentials();
}

}  // namespace
}  // namespace mi::net
