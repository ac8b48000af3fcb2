#pragma once

#include <string>
#include <string_view>

namespace mi::promo {

// The three addresses cut out of an ad zone page; empty where the page has none.
struct TAdZonePage {
  std::string clickUrl;   // the first link target, as found
  std::string bannerUrl;  // the first picture source, as found
  // The next picture source after the banner's address, with every "amp;"
  // deleted so that "&amp;" reads as "&".
  std::string beaconUrl;
};

// Reads the zone reply's bytes as UTF-8 (a malformed byte as U+FFFD) and
// cuts the apostrophe-quoted attributes out by text search; the page is not
// parsed as HTML.
TAdZonePage ParseAdZonePage(std::string_view replyBytes);

}  // namespace mi::promo
