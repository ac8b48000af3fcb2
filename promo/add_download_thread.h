#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/reply_limits.h"
#include "net/http_request.h"
#include "platform/png_decoder.h"
#include "platform/sync_caller.h"
#include "promo/add.h"

namespace mi::promo {

// Banners come from outside: a picture over these cannot be shown. Ten ads
// are held decoded, so a banner may be far larger than its 500 x 175 area,
// but not without end.
inline constexpr platform::TPngLimits kBannerPngLimits{2048, 2048, 2 * 1024 * 1024, 4 * 1024 * 1024, 1024};

// Size caps of the two downloads of an ad.
struct TAdFetchLimits {
  net::TReplyLimits zone = net::kAdZoneLimits;
  net::TReplyLimits banner{2 * 1024 * 1024, std::chrono::seconds(30)};
};

// Whole seconds from 1970-01-01 00:00:00 to the local clock's date and time,
// read as if the local time were UTC (no time-zone conversion).
std::int64_t LocalClockSeconds();

// One ad fetch: the zone page, the three addresses cut out of it, the
// banner, decoded here so the UI thread only draws it. Its end hands the ad (or none) to the UI thread and waits there
// until the handler has run. Created and started on the UI thread; the
// destructor joins.
class TAddDownloadThread {
 public:
  using TOnTerminate = std::function<void(TAddDownloadThread& sender)>;

  TAddDownloadThread(std::string downloadUrl, TOnTerminate onTerminate, TAdFetchLimits limits = {});
  // Aborts a running fetch and joins; an ad not handed over goes with it.
  ~TAddDownloadThread();
  TAddDownloadThread(const TAddDownloadThread&) = delete;
  TAddDownloadThread& operator=(const TAddDownloadThread&) = delete;

  const std::string& DownloadUrl() const { return FDownloadUrl; }
  void SetDownloadUrl(std::string url) { FDownloadUrl = std::move(url); }

  void Start();
  // Any thread: the running request fails at once, the handover is refused.
  void Abort();
  bool Finished() const { return finished_.load(); }

  // UI thread, inside the terminate handler: takes the finished ad.
  std::unique_ptr<TAdd> TakeAdd() { return std::move(FAdd); }

 private:
  void Execute();
  // Throws when the download fails or is over the cap.
  void Fetch(const std::string& url, const net::TReplyLimits& limits, std::string& out);

  std::string FDownloadUrl;
  std::unique_ptr<TAdd> FAdd;
  TOnTerminate onTerminate_;
  TAdFetchLimits limits_;
  // One request for both downloads: cancelling it is permanent.
  net::THttpRequest request_;
  platform::TSyncCaller sync_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace mi::promo
