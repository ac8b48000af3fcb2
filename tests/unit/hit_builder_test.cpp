/*
 * Checks the collect URL that THitBuilder makes from its setters, and the range labels of the
 * tracker. Most tests build a hit with fixed ids, strip the address through Query and compare a
 * slice of what is left. The slices are found by parameter names, so the tests depend on the order
 * of the parameters as well as on their values. Encoding is checked on the finished query, since
 * it is applied there and not to single values.
 */
#include <gtest/gtest.h>

#include "analytics/hit_builder.h"
#include "analytics/tracker.h"

namespace mi::analytics {
namespace {

constexpr const char* kBase = "http://collect.test/collect?";

// Names, version and label stay unset, which is why the tails below show empty values such as ec=
// and el=.
THitBuilder Hit() { return THitBuilder("UA-12345678-1", "cid", "collect.test"); }

// The query of a hit, without the address in front of it.
std::string Query(const THitBuilder& hit) {
  const std::string url = hit.BuildUrl();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // does not stop the helper: on a mismatch the cut below still runs.
  EXPECT_EQ(url.rfind(kBase, 0), 0u) << url;
  return url.substr(std::string(kBase).size());
}

TEST(HitBuilder, OpenEventComesOutByteForByte) {
  const std::string name = "Vantrelle Cartora mini-installer [ver. 2.7.0 (Build: 41)]";
  auto hit = THitBuilder("UA-12345678-1", "q2Vx+/Ab==", "collect.test");
  hit.SetApplicationID("cartora_merquill")
      .SetApplicationName(name)
      .SetApplicationVersion("2.7.0.41")
      .SetEventCategory(name)
      .SetEventAction(TActionTypes::atOpen)
      .SetEventLabel("Mini Installer");
  // Blanks and square brackets are encoded, while colons and parentheses stay as they are.
  const std::string encodedName = "Vantrelle%20Cartora%20mini-installer%20%5Bver.%202.7.0%20(Build:%2041)%5D";
  EXPECT_EQ(hit.BuildUrl(),
            "http://collect.test/collect?v=1&tid=UA-12345678-1&cid=q2Vx+/Ab==&t=event&uid=q2Vx+/Ab==" 
            "&aid=cartora_merquill&an=" + encodedName + "&av=2.7.0.41&ec=" + encodedName +
            "&ea=atOpen&el=Mini%20Installer&ev=1");
  // Building must leave the hit unchanged, so a second call gives the same URL.
  EXPECT_EQ(hit.BuildUrl(), hit.BuildUrl());
}

// The type picks the parameters, while the action alone decides sc: atCloseApp adds sc=end even to
// an exception. Type values outside the enum, such as 8 and 255, are sent as event but without the
// event parameters.
TEST(HitBuilder, ParametersFollowTheHitType) {
  const struct {
    THitType type;
    TActionTypes action;
    const char* tail;  // what follows "&av="
  } cases[] = {
      {THitType::htEvent, TActionTypes::atClose, "&ec=&ea=atClose&el=&ev=1"},
      {THitType::htEvent, TActionTypes::atStartApp, "&ec=&ea=atStartApp&el=&ev=1&sc=start"},
      {THitType::htEvent, TActionTypes::atCloseApp, "&ec=&ea=atCloseApp&el=&ev=1&sc=end"},
      {THitType::htException, TActionTypes::atOpen, "&exd=&exf=0"},
      {THitType::htException, TActionTypes::atCloseApp, "&exd=&exf=0&sc=end"},
      {THitType::htPageview, TActionTypes::atMiniInstaller, ""},
      {static_cast<THitType>(8), TActionTypes::atOpen, ""},
      {static_cast<THitType>(255), TActionTypes::atStartApp, "&sc=start"},
  };
  for (const auto& c : cases) {
    auto hit = Hit();
    hit.SetHitType(c.type).SetEventAction(c.action);
    const std::string query = Query(hit);
    const std::string type = query.substr(query.find("&t=") + 3, query.find("&uid=") - query.find("&t=") - 3);
    SCOPED_TRACE(query);
    EXPECT_EQ(query.substr(query.find("&av=") + 4), c.tail);
    const int t = static_cast<int>(c.type);
    EXPECT_EQ(type, t == 0 ? "pageview" : t == 6 ? "exception" : "event");
  }
}

TEST(HitBuilder, ValuesAndFlags) {
  auto hit = Hit();
  hit.SetEventValue(-5);
  EXPECT_NE(Query(hit).find("&ev=-5"), std::string::npos);
  hit.SetHitType(THitType::htException).SetExceptionDescription("EFail").SetIsExceptionFatal(true);
  EXPECT_NE(Query(hit).find("&exd=EFail&exf=1"), std::string::npos);
}

// Characters 33 to 128 are kept apart from the ones escaped in the table, and others become one
// escape per UTF-8 byte. An ampersand or equals sign in a label passes through, as it cannot be
// told from the query's own.
TEST(HitBuilder, EncodesTheQueryAsAWhole) {
  const struct {
    const char* label;
    const char* sent;
  } cases[] = {
      {"a b", "a%20b"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {"100%", "100%25"},
      {"[x]", "%5Bx%5D"},
      {"a\r\nb", "a%0D%0Ab"},
      {"+&=/:()", "+&=/:()"},
      {"?;,!$'@~", "?;,!$'@~"},
      {"*<>\"{}|\\^`", "%2A%3C%3E%22%7B%7D%7C%5C%5E%60"},
      {"!", "!"},                                   // 33, the first kept
      {"\x7F", "\x7F"},                             // kept up to 128 ...
      {"\xC2\x80", "\xC2\x80"},
      {"\xC2\x81", "%C2%81"},                       // ... and no further
      {"\t", "%09"},
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},         // one character, four bytes
      {"\xFF", "%FF"},                              // a stray byte stands for itself
      {"\xE0\x80\xA1", "%E0%80%A1"},                // an overlong "!" is no "!"
  };
  for (const auto& c : cases) {
    auto hit = Hit();
    hit.SetEventLabel(c.label);
    const std::string query = Query(hit);
    // The label is read up to the next ev parameter, so a case must not contain that text itself.
    const auto at = query.find("&el=") + 4;
    EXPECT_EQ(query.substr(at, query.find("&ev=", at) - at), c.sent) << c.label;
  }
}

// The description holds a number sign after E, so the rest of it is lost together with the exf and
// sc parameters that would follow.
TEST(HitBuilder, NumberSignCutsTheRestOfTheQuery) {
  auto hit = Hit();
  hit.SetHitType(THitType::htException).SetEventAction(TActionTypes::atCloseApp).SetExceptionDescription("E#1 b");
  const std::string query = Query(hit);
  EXPECT_EQ(query.substr(query.find("&exd=")), "&exd=E");
}

// Values up to 14 are written as they are, negative ones included; ranges begin at 15. An upper
// bound belongs to the next range: 99 gives 0-100, but 100 gives 100-500.
TEST(Tracker, LabelWithRange) {
  const struct {
    std::int32_t value;
    const char* suffix;
  } cases[] = {
      {-3, "_-3"},          {0, "_0"},
      {14, "_14"},          {15, "_0-100"},
      {99, "_0-100"},       {100, "_100-500"},
      {499, "_100-500"},    {500, "_500-1000"},
      {1999, "_1000-2000"}, {4999, "_2000-5000"},
      {9999, "_5000-10000"}, {24999, "_10000-25000"},
      {49999, "_25000-50000"}, {99999, "_50000-100000"},
      {100000, "_100000-And_More"}, {INT32_MIN, "_-2147483648"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TGoogleAnalyticTracker::GetLabelWithRange("L", c.value), std::string("L") + c.suffix) << c.value;
}

}  // namespace
}  // namespace mi::analytics
