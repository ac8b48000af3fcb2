#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <httplib.h>

namespace mi::tools {

// What the ad server answers. Ok: a zone page with a click-through, a PNG
// banner and a view beacon, the banners taking turns.
enum class TAdMode { Ok, EmptyReply, Banner404, JpegBanner, NoBeacon };

std::optional<TAdMode> ParseAdMode(std::string_view text);

// The ad server's state: its mode and what it has served. Shared by the
// listener threads, so every access takes the lock.
class TAdService {
 public:
  explicit TAdService(TAdMode mode, std::string bannerDir)
      : mode_(mode), bannerDir_(std::move(bannerDir)) {}

  TAdMode Mode() const;
  void SetMode(TAdMode mode);
  // The 1-based number of this zone request.
  int CountZoneRequest();
  void CountBanner();
  void CountBeacon();
  // "mode=ok zone=N banners=N beacons=N"
  std::string StatusLine() const;
  const std::string& BannerDir() const { return bannerDir_; }

 private:
  mutable std::mutex mutex_;
  TAdMode mode_;
  const std::string bannerDir_;
  int zone_ = 0;
  int banners_ = 0;
  int beacons_ = 0;
};

// HTTP: the zone page (/www/delivery/afr.php), banners, the view beacon
// (/www/delivery/lg.php), the click-through (/www/delivery/ck.php), and
// /control/ads to switch the mode and read the counters.
void AddAdRoutes(httplib::Server& http, TAdService& ads);

}  // namespace mi::tools
