/*
 * Serves canned replies over HTTP from a thread of its own, and records what was asked so that
 * tests can check it. The constructor registers the routes, binds a free port and only then starts
 * listening, so addresses from Url are valid as soon as it returns. Handlers run on the server's
 * threads and share the page template, the logs and the stall state with the test under one mutex.
 * Requests to /stall are held until ReleaseStalls, which the destructor also calls.
 */
#pragma once

// An ad server on loopback for the ad tests: zone pages from a template,
// solid-colour PNG banners, and a view beacon that counts its requests.
#include <httplib.h>
#include <png.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mi::test {

// A PNG of one colour (0xRRGGBB), opaque.
inline std::string SolidPng(std::uint32_t rgb, std::uint32_t width = 500, std::uint32_t height = 175) {
  // Four bytes a pixel, 500 * 175 * 4 = 350000 for the default size; widening the first factor
  // keeps the product out of 32-bit arithmetic.
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // Red, green, blue, then alpha: 0x27ae60 becomes 27, ae, 60, ff.
    pixels[i] = (rgb >> 16) & 0xff;
    pixels[i + 1] = (rgb >> 8) & 0xff;
    pixels[i + 2] = rgb & 0xff;
    pixels[i + 3] = 0xff;
  }
  png_image image;
  // libpng's simplified API wants the structure zeroed and its version set before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer this call only computes the size; the second one writes the file into a string
  // of that length.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// The colour of the banner /banner?n=N.
inline std::uint32_t BannerColour(int n) {
  static const std::uint32_t colours[] = {0xc0392b, 0x27ae60, 0x2980b9, 0x8e44ad, 0xf39c12,
                                          0x16a085, 0xd35400, 0x2c3e50, 0x7f8c8d, 0xe84393};
  // n counts from 1 and the colours repeat after ten: 3 gives the third entry, 11 the first again.
  // It must not be below 1, as 0 would give index -1.
  return colours[(n - 1) % 10];
}

class TAdServer {
 public:
  // "{base}" in a zone page becomes this server's address, "{n}" the zone
  // request's 1-based number.
  static constexpr const char* kOpenXPage =
      "<html><body><a href='http://click.test/ck.php?oaparams=2__bannerid={n}&amp;cb=9' target='_blank'>"
      "<img src='{base}/banner?n={n}' border='0' alt='' /></a>"
      "<div id='beacon_9'><img src='{base}/beacon?bannerid={n}&amp;zoneid=38&amp;cb=9' width='0' /></div>"
      "</body></html>\n";

  TAdServer() {
    server_.Get("/www/delivery/afr.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::string page;
      int n;
      {
        std::lock_guard lock(mutex_);
        zoneQueries_.push_back(req.params);
        n = static_cast<int>(zoneQueries_.size());
        // The number is taken under the lock, so parallel requests get different ones. Past the
        // limit the page stays empty: after SetAdsToServe(2) the third request gets an empty
        // reply.
        if (n <= adsToServe_) page = zonePage_;
      }
      // Url("") ends without a slash, so templates write one after {base}.
      Replace(page, "{base}", Url(""));
      Replace(page, "{n}", std::to_string(n));
      res.set_content(page, "text/html; charset=UTF-8");
    });
    server_.Get("/banner", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(SolidPng(BannerColour(std::stoi(req.get_param_value("n")))), "image/png");
    });
    // One column wider than a banner may be.
    server_.Get("/wide-banner", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(SolidPng(0x123456, 2049, 175), "image/png");
    });
    server_.Get("/jpeg-banner", [](const httplib::Request&, httplib::Response& res) {
      // The literal holds NULs, so its length is counted, not looked for.
      static const char kJfifStart[] = "\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00";
      // sizeof includes the literal's closing NUL: 15 - 1 = 14 bytes go out, then 600 of filler.
      res.set_content(std::string(kJfifStart, sizeof kJfifStart - 1) + std::string(600, 'j'), "image/jpeg");
    });
    server_.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.get_param_value("size")), 'b'), "application/octet-stream");
    });
    server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "image/png"); });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server_.Get("/beacon", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // The target is kept with its query, as sent, so tests can tell beacons apart and check
      // their order.
      beaconTargets_.push_back(req.target);
      res.set_content("GIF89a", "image/gif");
    });
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++stalled_;
      // Waiting gives up the mutex, so other routes and the accessors keep working. After a
      // release the condition already holds, and later requests pass straight through, though
      // still counted.
      stallCv_.wait(lock, [this] { return released_; });
      res.status = 404;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Bound and listening already: early requests wait in the backlog.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TAdServer() {
    // Must come first: a handler still held in /stall would keep the listening thread from ending,
    // and the join would never return.
    ReleaseStalls();
    server_.stop();
    thread_.join();
  }

  // /stall answers 404 from now on, also to the requests it holds.
  void ReleaseStalls() {
    {
      std::lock_guard lock(mutex_);
      // Changed under the lock, so a handler between testing the flag and going to sleep cannot
      // miss the notification.
      released_ = true;
    }
    stallCv_.notify_all();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string ZoneUrl() const { return Url("/www/delivery/afr.php?zoneid=38"); }

  void SetZonePage(std::string page) {
    std::lock_guard lock(mutex_);
    zonePage_ = std::move(page);
  }
  // Zone requests after the first `count` get an empty page.
  void SetAdsToServe(int count) {
    std::lock_guard lock(mutex_);
    adsToServe_ = count;
  }
  std::vector<httplib::Params> ZoneQueries() {
    std::lock_guard lock(mutex_);
    // A copy, so the caller can walk it while further requests are being logged.
    return zoneQueries_;
  }
  std::vector<std::string> BeaconTargets() {
    std::lock_guard lock(mutex_);
    return beaconTargets_;
  }
  // Takes no lock itself: BeaconTargets does, and the mutex is not recursive.
  int BeaconCount() { return static_cast<int>(BeaconTargets().size()); }
  int StalledRequests() {
    std::lock_guard lock(mutex_);
    return stalled_;
  }

 private:
  static void Replace(std::string& text, const std::string& what, const std::string& with) {
    // Goes on behind the inserted text, so a replacement that contains the marker is not expanded
    // again and the loop ends.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
      text.replace(at, what.size(), with);
  }

  httplib::Server server_;
  // Started in the constructor's body, when the members declared below, which the handlers use,
  // have been built.
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::string zonePage_ = kOpenXPage;
  // Over a thousand million, so in effect no limit until a test sets one.
  int adsToServe_ = 1 << 30;
  std::vector<httplib::Params> zoneQueries_;
  std::vector<std::string> beaconTargets_;
  std::condition_variable stallCv_;
  // Counts every request that reached /stall and never goes down, even after a release.
  int stalled_ = 0;
  bool released_ = false;
};

}  // namespace mi::test
