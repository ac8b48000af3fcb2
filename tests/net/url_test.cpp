/*
 * Checks the small text helpers that the network code builds on: splitting a URL, joining request
 * parameters, turning ANSI bytes into UTF-8, wording a WinInet error and naming an exception. The
 * tests share no state and need no server.
 */
#include <gtest/gtest.h>

#include "platform/ansi_code_page.h"
#include "net/url.h"
#include "net/win_inet_error.h"

namespace mi::net {
namespace {

// The scheme comes back in lower case, and a part that is absent is empty, so no default port is
// filled in. The user ends at the first colon: "u:p:w@" gives user "u" and password "p:w".
TEST(ParseUrl, SplitsEveryPart) {
  struct Case {
    const char* url;
    TUrlParts want;
  };
  const Case cases[] = {
      {"https://host.example/a/b?x=1", {"https", "", "", "host.example", "", "/a/b?x=1"}},
      {"HTTP://u:p:w@host:8080/p?q", {"http", "u", "p:w", "host", "8080", "/p?q"}},
      {"host:81", {"", "", "", "host", "81", ""}},
      {"http://host", {"http", "", "", "host", "", ""}},
      // A query without a path stays in the host part, after the port's ":".
      {"http://host:80?a=b", {"http", "", "", "host", "80?a=b", ""}},
      {"http://user@host/", {"http", "user", "", "host", "", "/"}},
      {"", {"", "", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    const TUrlParts got = ParseUrl(c.url);
    EXPECT_EQ(got.scheme, c.want.scheme) << c.url;
    EXPECT_EQ(got.user, c.want.user) << c.url;
    EXPECT_EQ(got.password, c.want.password) << c.url;
    EXPECT_EQ(got.host, c.want.host) << c.url;
    EXPECT_EQ(got.port, c.want.port) << c.url;
    EXPECT_EQ(got.path, c.want.path) << c.url;
  }
}

// Blanks and tabs are trimmed from the ends of the lines before they are joined with "&". A null
// list and an empty one both give an empty query.
TEST(ParamsToQuery, JoinsLinesInOrder) {
  const std::vector<std::string> none;
  const std::vector<std::string> one{"  action=get \t"};
  const std::vector<std::string> two{"action=get_mini_download", "product_id=7"};
  const std::vector<std::string> three{" a=1", "b=2", "c=3 "};
  EXPECT_EQ(ParamsToQuery(nullptr), "");
  EXPECT_EQ(ParamsToQuery(&none), "");
  EXPECT_EQ(ParamsToQuery(&one), "action=get");
  EXPECT_EQ(ParamsToQuery(&two), "action=get_mini_download&product_id=7");
  EXPECT_EQ(ParamsToQuery(&three), "a=1&b=2&c=3");
}

// Byte E9 is U+00E9 and so becomes the two bytes C3 A9. The last case gives its length, because a
// plain literal would end at the NUL inside it.
TEST(AnsiToUtf8, DecodesWindows1252) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},       // é
      {"\x80", "\xE2\x82\xAC"},                 // €
      {"\x9F", "\xC5\xB8"},                     // Ÿ
      {"\x81", "\xC2\x81"},                     // undefined: its C1 control
      {"\xC3\xA9", "\xC3\x83\xC2\xA9"},         // UTF-8 bytes read as two characters
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(platform::AnsiToUtf8(in), want);
}

TEST(WinInetErrorText, ReadableWithoutTrailingPunctuation) {
  for (std::int32_t code : {wininet::kCannotConnect, wininet::kTimeout, wininet::kNameNotResolved,
                            wininet::kOperationCancelled, wininet::kCertificateRejected,
                            wininet::kSecureChannelError, 4711}) {
    std::string text;
    EXPECT_EQ(WinInetErrorText(code, text), code);
    ASSERT_FALSE(text.empty());
    // The unsigned cast matters for text in other languages: a last byte above 7F could be
    // negative as a plain char and fail the comparison. The limit of 32 rules out a trailing space
    // or line break.
    const char last = text.back();
    EXPECT_TRUE(last != '.' && static_cast<unsigned char>(last) > 32) << code << ": " << text;
  }
}

// A code of 0 is still appended, and the class name comes without its namespace.
TEST(FailureTag, ClassNameAndCode) {
  EXPECT_EQ(FailureTag(EWinInetException("x", 12029)), "EWinInetException_12029");
  EXPECT_EQ(FailureTag(EWinInetException("x", 0)), "EWinInetException_0");
  EXPECT_EQ(FailureTag(std::runtime_error("x")), "runtime_error");
}

}  // namespace
}  // namespace mi::net
