#include "promo/ad_zone_page.h"

#include "platform/unicode_text.h"
#include "promo/extract_between.h"

namespace mi::promo {

namespace {

// Every occurrence of what, deleted (case-sensitive).
std::string DeleteAll(std::string text, std::string_view what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.erase(at, what.size());
  }
  return text;
}

}  // namespace

TAdZonePage ParseAdZonePage(std::string_view replyBytes) {
  const std::string reply = platform::ReplaceMalformedUtf8(replyBytes);
  TAdZonePage page;
  page.clickUrl = QuotedAttribute(reply, "<a href='");
  page.bannerUrl = QuotedAttribute(reply, "<img src='");
  std::string_view remainder = reply;
  if (!page.bannerUrl.empty()) remainder = remainder.substr(reply.find(page.bannerUrl) + page.bannerUrl.size());
  page.beaconUrl = DeleteAll(QuotedAttribute(remainder, "<img src='"), "amp;");
  return page;
}

}  // namespace mi::promo
