/*
 * Renders one analytics hit as a collect address. Setters store values and return the builder, so
 * calls can be chained; BuildUrl joins the raw values into a query and passes the whole address
 * through EncodeCollectAddress once. Values should therefore arrive unescaped.
 */
#include "analytics/hit_builder.h"

#include <string_view>

#include "mi/build_settings.h"
#include "platform/unicode_text.h"

namespace mi::analytics {

namespace {

// Indexed by the ordinal of THitType, so a new hit type needs its name at the same position here;
// kActionNames follows TActionTypes in the same way.
constexpr std::string_view kHitTypeNames[] = {"pageview", "screenview", "event",     "transaction",
                                              "item",     "social",     "exception", "timing"};
constexpr std::string_view kActionNames[] = {"atOpen",      "atClose",       "atStartApp", "atCloseApp",
                                             "atDBVersion", "atDBConnection", "atAppState", "atException",
                                             "atModule",    "atCount",       "atMiniInstaller"};

// The percent sign is among these, so text that is already escaped gets escaped again: "%20"
// becomes "%2520".
constexpr std::string_view kReserved = "*<>#%\"{}|\\^[]`";

bool KeptAsIs(char32_t code) {
  // Space is 32 and falls below the range, so it becomes "%20". Codes 127 and 128 pass; the test
  // for codes above 127 comes first, so 128 is not narrowed to a char for the search.
  return code >= 33 && code <= 128 && (code > 127 || kReserved.find(static_cast<char>(code)) == std::string_view::npos);
}

}  // namespace

THitBuilder::THitBuilder(std::string trackId, std::string clientId, std::string collectHost)
    : FCollectHost(std::move(collectHost)), FTrackID(std::move(trackId)), FClientID(std::move(clientId)) {}

std::string THitBuilder::DefaultCollectHost() { return settings::kCollectHost; }

THitBuilder& THitBuilder::SetHitType(THitType value) { FHitType = value; return *this; }
THitBuilder& THitBuilder::SetApplicationID(std::string value) { FApplicationID = std::move(value); return *this; }
THitBuilder& THitBuilder::SetApplicationName(std::string value) { FApplicationName = std::move(value); return *this; }
THitBuilder& THitBuilder::SetApplicationVersion(std::string value) { FApplicationVersion = std::move(value); return *this; }
THitBuilder& THitBuilder::SetEventCategory(std::string value) { FEventCategory = std::move(value); return *this; }
THitBuilder& THitBuilder::SetEventAction(TActionTypes value) { FEventAction = value; return *this; }
THitBuilder& THitBuilder::SetEventLabel(std::string value) { FEventLabel = std::move(value); return *this; }
THitBuilder& THitBuilder::SetEventValue(std::int32_t value) { FEventValue = value; return *this; }
THitBuilder& THitBuilder::SetExceptionDescription(std::string value) { FExceptionDescription = std::move(value); return *this; }
THitBuilder& THitBuilder::SetIsExceptionFatal(bool value) { FIsExceptionFatal = value ? 1 : 0; return *this; }

std::string THitBuilder::GetHitTypeName() const {
  const auto index = static_cast<std::size_t>(FHitType);
  // A value outside the enum falls back to "event" rather than reading past the table.
  return std::string(index < std::size(kHitTypeNames) ? kHitTypeNames[index] : "event");
}

std::string THitBuilder::GetEventActionName() const {
  const auto index = static_cast<std::size_t>(FEventAction);
  return std::string(index < std::size(kActionNames) ? kActionNames[index] : "");
}

std::string THitBuilder::BuildUrl() const {
  std::string url = "http://" + FCollectHost + "/collect?v=1";
  url += "&tid=" + FTrackID;
  url += "&cid=" + FClientID;
  url += "&t=" + GetHitTypeName();
  url += "&uid=" + FClientID;
  url += "&aid=" + FApplicationID;
  url += "&an=" + FApplicationName;
  url += "&av=" + FApplicationVersion;
  if (FHitType == THitType::htEvent) {
    url += "&ec=" + FEventCategory;
    url += "&ea=" + GetEventActionName();
    url += "&el=" + FEventLabel;
    url += "&ev=" + std::to_string(FEventValue);
  }
  if (FHitType == THitType::htException) {
    url += "&exd=" + FExceptionDescription;
    url += "&exf=" + std::to_string(FIsExceptionFatal);
  }
  // The session marks depend on the action alone, so a hit of another type with atStartApp set
  // carries "sc=start" too. The default action, atOpen, adds neither mark.
  if (FEventAction == TActionTypes::atStartApp) url += "&sc=start";
  if (FEventAction == TActionTypes::atCloseApp) url += "&sc=end";
  return EncodeCollectAddress(url);
}

std::string EncodeCollectAddress(const std::string& address) {
  const auto queryAt = address.find('?');
  if (queryAt == std::string::npos) return address;
  std::string_view query = std::string_view(address).substr(queryAt + 1);
  // Without a "#", find returns npos and substr keeps the whole query; "a=1#b" is cut to "a=1".
  query = query.substr(0, query.find('#'));

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = address.substr(0, queryAt + 1);
  // Room for the worst case, where each byte grows to three characters.
  out.reserve(out.size() + query.size() * 3);
  for (std::size_t at = 0; at < query.size();) {
    // A malformed byte reads as U+FFFD on its own and is escaped alone.
    std::size_t next = at;
    // DecodeUtf8 moves next past the character it read, and the loop relies on that to advance.
    const char32_t code = platform::DecodeUtf8(query, next);
    const std::size_t length = next - at;
    if (KeptAsIs(code)) {
      out.append(query.substr(at, length));
    } else {
      // The original bytes are escaped, not the decoded code: U+00E9 is stored as C3 A9 and
      // becomes "%C3%A9", and a malformed byte keeps its own value.
      for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(query[at + i]);
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
      }
    }
    at += length;
  }
  return out;
}

}  // namespace mi::analytics
