#pragma once

#include <string>
#include <string_view>

namespace mi::promo {

// The three addresses cut out of an ad zone page, their character
// references read ("&amp;" as "&"); empty where the page has none.
struct TAdZonePage {
  std::string clickUrl;   // the first link target
  std::string bannerUrl;  // the first picture source
  // The next picture source after where the banner's address stands.
  std::string beaconUrl;
};

// Reads the zone reply's bytes as UTF-8 (a malformed byte as U+FFFD) and
// cuts the apostrophe-quoted attributes out by text search; the page is not
// parsed as HTML beyond the character references of those attributes.
TAdZonePage ParseAdZonePage(std::string_view replyBytes);

}  // namespace mi::promo
