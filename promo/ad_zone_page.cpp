/*
 * Cuts the click, banner and beacon addresses out of an ad zone reply by plain text search.
 */
#include "promo/ad_zone_page.h"

#include "platform/unicode_text.h"
#include "promo/character_references.h"
#include "promo/extract_between.h"

namespace mi::promo {

TAdZonePage ParseAdZonePage(std::string_view replyBytes) {
  const std::string reply = platform::ReplaceMalformedUtf8(replyBytes);
  // Each address as the browser would read the attribute: "&amp;" is "&".
  const std::string bannerAsWritten = QuotedAttribute(reply, "<img src='");
  // Searched for as written, since the decoded form may not occur in the reply: "a&amp;b" is
  // there, "a&b" is not. Skipping past it keeps the banner from being found again as the beacon.
  std::string_view remainder = reply;
  if (!bannerAsWritten.empty())
    remainder = remainder.substr(reply.find(bannerAsWritten) + bannerAsWritten.size());
  TAdZonePage page;
  page.clickUrl = DecodeCharacterReferences(QuotedAttribute(reply, "<a href='"));
  page.bannerUrl = DecodeCharacterReferences(bannerAsWritten);
  page.beaconUrl = DecodeCharacterReferences(QuotedAttribute(remainder, "<img src='"));
  return page;
}

}  // namespace mi::promo
