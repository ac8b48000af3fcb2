/*
 * Plays an ad server for tests: a zone page leads the client to a banner, a view beacon and a
 * click-through, and a control route switches the mode and reports the counters. The mode is read
 * on each zone request and mostly shapes that page; the banner and beacon routes just serve and
 * count. Handlers hold references to the server and the TAdService, so the service must outlive
 * the routes.
 */
#include <fstream>
#include <sstream>

#include "tools/maker-services/ad_service.h"

namespace mi::tools {
namespace {

constexpr int kBanners = 3;

// These names serve both ways: StatusLine prints them and ParseAdMode compares against them. A new
// mode needs a case here and a place in ParseAdMode's list.
const char* ModeName(TAdMode mode) {
  switch (mode) {
    case TAdMode::Ok: return "ok";
    case TAdMode::EmptyReply: return "empty";
    case TAdMode::Banner404: return "404";
    case TAdMode::JpegBanner: return "jpeg";
    case TAdMode::NoBeacon: return "nobeacon";
  }
  return "?";
}

// A file that can't be opened gives an empty string, the same as an empty file; the banner route
// answers 404 for both.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// The iframe page of one ad, in the shape the installer cuts its three
// addresses out of: apostrophe-quoted attributes, "&amp;" in the beacon.
std::string ZonePage(const std::string& base, int banner, TAdMode mode) {
  const std::string id = std::to_string(banner);
  // "missing.png" doesn't match the banner route's pattern, so the request finds no handler and
  // isn't counted. The JPEG mode uses one fixed picture, though the banner id in the links still
  // changes.
  const std::string bannerPath = mode == TAdMode::JpegBanner  ? "/banners/banner.jpg"
                                 : mode == TAdMode::Banner404 ? "/banners/missing.png"
                                                              : "/banners/banner_" + id + ".png";
  std::string page =
      "<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN'>\n"
      "<html><head><title>Advertisement</title></head>\n"
      "<body style='margin:0;padding:0'>"
      "<a href='" + base + "/www/delivery/ck.php?oaparams=2__bannerid=" + id +
      "__zoneid=38__cb=5f0e&amp;oadest=" + base + "/' target='_blank'>"
      "<img src='" + base + bannerPath + "' width='500' height='175' alt='' title='' border='0' /></a>";
  if (mode != TAdMode::NoBeacon) {
    page += "<div id='beacon_5f0e' style='position: absolute; left: 0px; top: 0px; visibility: hidden;'>"
            "<img src='" + base + "/www/delivery/lg.php?bannerid=" + id +
            "&amp;campaignid=1&amp;zoneid=38&amp;cb=5f0e' width='0' height='0' alt='' style='width: 0px; "
            "height: 0px;' /></div>";
  }
  page += "\n</body>\n</html>\n";
  return page;
}

}  // namespace

std::optional<TAdMode> ParseAdMode(std::string_view text) {
  for (TAdMode mode : {TAdMode::Ok, TAdMode::EmptyReply, TAdMode::Banner404, TAdMode::JpegBanner,
                       TAdMode::NoBeacon})
    if (text == ModeName(mode)) return mode;
  // A second word for the empty reply; StatusLine still reports it as "empty".
  if (text == "off") return TAdMode::EmptyReply;
  return std::nullopt;
}

TAdMode TAdService::Mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void TAdService::SetMode(TAdMode mode) {
  // The counters carry on across a change of mode.
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

int TAdService::CountZoneRequest() {
  std::lock_guard lock(mutex_);
  // Counting and reading under one lock gives simultaneous requests different numbers.
  return ++zone_;
}

void TAdService::CountBanner() {
  std::lock_guard lock(mutex_);
  ++banners_;
}

void TAdService::CountBeacon() {
  std::lock_guard lock(mutex_);
  ++beacons_;
}

std::string TAdService::StatusLine() const {
  // One lock covers all four values, so they belong to the same moment. Calling Mode() here would
  // lock the mutex a second time, which std::mutex doesn't allow.
  std::lock_guard lock(mutex_);
  return std::string("mode=") + ModeName(mode_) + " zone=" + std::to_string(zone_) +
         " banners=" + std::to_string(banners_) + " beacons=" + std::to_string(beacons_) + "\n";
}

void AddAdRoutes(httplib::Server& http, TAdService& ads) {
  http.Get("/www/delivery/afr.php", [&ads](const httplib::Request& req, httplib::Response& res) {
    // Counted before the checks below, so a wrong zone or an empty reply also uses up a number and
    // moves the banner rotation on.
    const int number = ads.CountZoneRequest();
    const TAdMode mode = ads.Mode();
    if (req.get_param_value("zoneid") != "38" || mode == TAdMode::EmptyReply) {
      res.set_content("", "text/html; charset=UTF-8");
      return;
    }
    // Addresses back to this server, whatever name the client reached it by.
    const std::string base = "http://" + req.get_header_value("Host");
    // Turns the 1-based number into banners 1 to 3: request 3 gives (3 - 1) % 3 + 1 = 3, and
    // request 4 gives 1 again.
    res.set_content(ZonePage(base, (number - 1) % kBanners + 1, mode), "text/html; charset=UTF-8");
  });
  // The pattern admits only bare banner names, so the captured part can be appended to the folder
  // as it is.
  http.Get(R"(/banners/(banner_[0-9]+\.png|banner\.jpg))", [&ads](const httplib::Request& req,
                                                              httplib::Response& res) {
    std::string bytes = ReadFile(ads.BannerDir() + "/" + req.matches[1].str());
    if (bytes.empty()) {
      res.status = 404;
      return;
    }
    // Reached only when there are bytes to send, so a 404 doesn't raise the counter.
    ads.CountBanner();
    const bool jpeg = req.matches[1].str().ends_with(".jpg");
    res.set_content(std::move(bytes), jpeg ? "image/jpeg" : "image/png");
  });
  http.Get("/www/delivery/lg.php", [&ads](const httplib::Request&, httplib::Response& res) {
    ads.CountBeacon();
    // A transparent 1 x 1 GIF, as a view beacon answers.
    static const unsigned char gif[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
        0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    // The length is passed explicitly because the image contains zero bytes, which would end a C
    // string early.
    res.set_content(std::string(reinterpret_cast<const char*>(gif), sizeof gif), "image/gif");
  });
  http.Get("/www/delivery/ck.php", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body><h1>Thank you for your interest</h1></body></html>\n",
                    "text/html; charset=utf-8");
  });
  http.Get("/control/ads", [&ads](const httplib::Request&, httplib::Response& res) {
    res.set_content(ads.StatusLine(), "text/plain");
  });
  http.Post("/control/ads", [&ads](const httplib::Request& req, httplib::Response& res) {
    // A missing parameter reads as empty text, matches no mode and gets the 400 below.
    auto mode = ParseAdMode(req.get_param_value("mode"));
    if (!mode) {
      res.status = 400;
      res.set_content("mode is ok, empty (or off), 404, jpeg or nobeacon\n", "text/plain");
      return;
    }
    ads.SetMode(*mode);
    res.set_content("ok\n", "text/plain");
  });
}

}  // namespace mi::tools
