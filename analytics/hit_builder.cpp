#include "analytics/hit_builder.h"

#include <string_view>

#include "mi/build_settings.h"

namespace mi::analytics {

namespace {

constexpr std::string_view kHitTypeNames[] = {"pageview", "screenview", "event",     "transaction",
                                              "item",     "social",     "exception", "timing"};
constexpr std::string_view kActionNames[] = {"atOpen",      "atClose",       "atStartApp", "atCloseApp",
                                             "atDBVersion", "atDBConnection", "atAppState", "atException",
                                             "atModule",    "atCount",       "atMiniInstaller"};

constexpr std::string_view kReserved = "*<>#%\"{}|\\^[]`";

// Length of the UTF-8 sequence at `at` and its code point; a byte that does
// not start a well-formed sequence counts as one character of its own.
std::size_t NextCharacter(std::string_view text, std::size_t at, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  if (lead < 0x80) length = 1;
  else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || at + length > text.size()) {
    code = 0xFFFD;
    return 1;
  }
  code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      code = 0xFFFD;
      return 1;
    }
    code = (code << 6) | (next & 0x3F);
  }
  return length;
}

bool KeptAsIs(char32_t code) {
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
  if (FEventAction == TActionTypes::atStartApp) url += "&sc=start";
  if (FEventAction == TActionTypes::atCloseApp) url += "&sc=end";
  return EncodeCollectAddress(url);
}

std::string EncodeCollectAddress(const std::string& address) {
  const auto queryAt = address.find('?');
  if (queryAt == std::string::npos) return address;
  std::string_view query = std::string_view(address).substr(queryAt + 1);
  query = query.substr(0, query.find('#'));

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = address.substr(0, queryAt + 1);
  out.reserve(out.size() + query.size() * 3);
  for (std::size_t at = 0; at < query.size();) {
    char32_t code = 0;
    const std::size_t length = NextCharacter(query, at, code);
    if (KeptAsIs(code)) {
      out.append(query.substr(at, length));
    } else {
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
