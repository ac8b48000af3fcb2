/*
 * Checks the two text formats of the system proxy settings: ProxyFromList picks the proxy for http
 * or https out of a list, and BypassListMatches tells whether a host is exempt from it.
 */
#include "net/internet_settings_proxy.h"

#include <gtest/gtest.h>

#include <string>

namespace mi::net {
namespace {

TEST(InternetSettingsProxy, ListGivesTheSchemesOwnEntryElseTheBareOne) {
  const struct {
    std::string list;
    bool secure;
    std::string want;
  } cases[] = {
      {"proxy.corp:8080", false, "http://proxy.corp:8080"},
      {"proxy.corp:8080", true, "http://proxy.corp:8080"},
      {"http=web:80;https=tls:443", false, "http://web:80"},
      {"http=web:80;https=tls:443", true, "http://tls:443"},
      {"HTTPS=tls:443 http=web:80", true, "http://tls:443"},
      {"ftp=f:21;http=web:80", true, ""},      // nothing for https
      {"ftp=f:21;all:3128", true, "http://all:3128"},
      {"socks=s:1080", false, ""},             // not a proxy this transport is given
      {"https=https://tls:443", true, "https://tls:443"},
      {"first:1;second:2", false, "http://first:1"},
      {"", false, ""},
      {" ; ", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProxyFromList(c.list, c.secure), c.want) << c.list << " " << c.secure;
}

TEST(InternetSettingsProxy, BypassListNamesHostsByPatternAndLocalNames) {
  // A pattern must cover the whole host: "*.example.com" needs the dot, so example.com itself does
  // not match. <local> stands for names without a dot, and an empty host matches nothing, not even
  // "*".
  const struct {
    std::string bypass, host;
    bool want;
  } cases[] = {
      {"<local>", "intranet", true},
      {"<local>", "dl.example", false},
      {"*.example.com", "dl.example.com", true},
      {"*.example.com", "example.com", false},
      {"*.EXAMPLE.com", "Dl.Example.COM", true},
      {"example.com", "dl.example.com", false},
      {"192.168.*", "192.168.1.20", true},
      {"10.*;*.corp <local>", "build.corp", true},
      {"http://*.corp", "build.corp", true},
      {"*", "anything.at.all", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"", "dl.example", false},
      {"*", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(BypassListMatches(c.bypass, c.host), c.want) << c.bypass << " " << c.host;
}

}  // namespace
}  // namespace mi::net
