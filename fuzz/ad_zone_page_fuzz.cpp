#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/unicode_text.h"
#include "promo/ad_zone_page.h"
#include "promo/character_references.h"
#include "promo/extract_between.h"

namespace {

using mi::platform::ReplaceMalformedUtf8;
using mi::promo::DecodeCharacterReferences;
using mi::promo::ExtractBetween;

constexpr std::string_view kLink = "<a href='";
constexpr std::string_view kPicture = "<img src='";

// Byte offset of each code point of valid UTF-8, and the size at the end.
std::vector<size_t> CharacterStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t pos = 0; pos < text.size();) {
    starts.push_back(pos);
    mi::platform::DecodeUtf8(text, pos);
  }
  starts.push_back(text.size());
  return starts;
}

// The cut worked out on bytes, for valid UTF-8 only (a byte search for a
// valid needle then only matches at character boundaries).
std::string ReferenceCut(std::string_view text, std::string_view start, std::string_view end) {
  const std::vector<size_t> at = CharacterStarts(text);
  const size_t characters = at.size() - 1;
  const size_t startCharacters = CharacterStarts(start).size() - 1;
  // 0-based character where the value begins.
  size_t from = start.empty() ? 0 : startCharacters - 1;  // a missing marker counts as found at 0
  if (const size_t found = start.empty() ? std::string_view::npos : text.find(start);
      found != std::string_view::npos) {
    size_t index = 0;
    while (at[index] < found) ++index;
    from = index + startCharacters;
  }
  if (end.empty()) return from < characters ? std::string(text.substr(at[from])) : "";
  // The end marker is looked for one character past the value's start.
  if (from + 1 > characters) return "";
  const size_t stop = text.find(end, at[from + 1]);
  if (stop == std::string_view::npos) return "";
  return std::string(text.substr(at[from], stop - at[from]));
}

// A found attribute is the text between the first marker and an apostrophe.
void CheckAttribute(const std::string& page, std::string_view marker, const std::string& value) {
  if (value.empty()) return;
  const size_t at = page.find(marker);
  FUZZ_CHECK(at != std::string::npos);
  FUZZ_CHECK(page.compare(at + marker.size(), value.size(), value) == 0);
  FUZZ_CHECK(page.compare(at + marker.size() + value.size(), 1, "'") == 0);
}

std::string WithoutApostrophes(std::string text) {
  std::erase(text, '\'');
  return text;
}

std::string EntityAmpersands(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '&' ? std::string("&amp;") : std::string(1, c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The input as a zone reply: each address is cut from where the page says.
  const std::string page = ReplaceMalformedUtf8(bytes);
  // The addresses are the cuts with their character references read, and
  // stay text.
  const auto zone = mi::promo::ParseAdZonePage(bytes);
  const std::string clickCut = ReferenceCut(page, kLink, "'");
  const std::string bannerCut = ReferenceCut(page, kPicture, "'");
  if (page.find(kLink) != std::string::npos) {
    CheckAttribute(page, kLink, clickCut);
    FUZZ_CHECK(zone.clickUrl == DecodeCharacterReferences(clickCut));
  }
  if (page.find(kPicture) != std::string::npos) {
    CheckAttribute(page, kPicture, bannerCut);
    FUZZ_CHECK(zone.bannerUrl == DecodeCharacterReferences(bannerCut));
  }
  for (const std::string* url : {&zone.clickUrl, &zone.bannerUrl, &zone.beaconUrl})
    FUZZ_CHECK(mi::platform::IsValidUtf8(*url));
  // Without a marker there is no address, whatever the text.
  if (page.find(kLink) == std::string::npos) FUZZ_CHECK(zone.clickUrl.empty());
  if (page.find(kPicture) == std::string::npos) FUZZ_CHECK(zone.bannerUrl.empty() && zone.beaconUrl.empty());

  FuzzedDataProvider provider(data, size);
  // Any markers: malformed bytes count as U+FFFD, and the cut agrees with
  // the same cut worked out on bytes.
  const std::string start = provider.ConsumeRandomLengthString(16);
  const std::string end = provider.ConsumeRandomLengthString(8);
  const std::string text = provider.ConsumeRandomLengthString(4096);
  const std::string cut = ExtractBetween(text, start, end);
  const std::string validText = ReplaceMalformedUtf8(text);
  const std::string validStart = ReplaceMalformedUtf8(start);
  const std::string validEnd = ReplaceMalformedUtf8(end);
  FUZZ_CHECK(mi::platform::IsValidUtf8(cut));
  FUZZ_CHECK(cut == ExtractBetween(validText, validStart, validEnd));
  FUZZ_CHECK(cut == ReferenceCut(validText, validStart, validEnd));
  if (!cut.empty()) FUZZ_CHECK(validText.find(cut) != std::string::npos);

  // A page built around known addresses, each "&" written as "&amp;", gives
  // them back, as long as nothing before an address holds its marker (or,
  // for the banner, its text).
  const std::string click = WithoutApostrophes(ReplaceMalformedUtf8(provider.ConsumeRandomLengthString(256)));
  const std::string banner = WithoutApostrophes(ReplaceMalformedUtf8(provider.ConsumeRandomLengthString(256)));
  const std::string beacon = WithoutApostrophes(ReplaceMalformedUtf8(provider.ConsumeRandomLengthString(256)));
  const std::string head = ReplaceMalformedUtf8(provider.ConsumeRandomLengthString(256));
  const std::string middle = ReplaceMalformedUtf8(provider.ConsumeRandomLengthString(256));
  const std::string tail = ReplaceMalformedUtf8(provider.ConsumeRemainingBytesAsString());
  const std::string bannerText = EntityAmpersands(banner);
  const std::string clickPart = std::string(kLink) + EntityAmpersands(click) + "'>";
  const std::string bannerPart = std::string(kPicture) + bannerText + "' width='468'>";
  const std::string beaconPart = std::string(kPicture) + EntityAmpersands(beacon) + "'>";
  const std::string built = head + clickPart + bannerPart + middle + beaconPart + tail;
  const auto ad = mi::promo::ParseAdZonePage(built);
  const size_t clickAt = head.size();
  const size_t bannerAt = clickAt + clickPart.size();
  const size_t beaconAt = bannerAt + bannerPart.size() + middle.size();
  if (!click.empty() && built.find(kLink) == clickAt) FUZZ_CHECK(ad.clickUrl == click);
  if (!banner.empty() && built.find(kPicture) == bannerAt) {
    FUZZ_CHECK(ad.bannerUrl == banner);
    const size_t bannerTextAt = built.find(bannerText);
    if (!beacon.empty() && bannerTextAt == bannerAt + kPicture.size() &&
        built.find(kPicture, bannerTextAt + bannerText.size()) == beaconAt) {
      FUZZ_CHECK(ad.beaconUrl == beacon);
    }
  }
  return 0;
}
