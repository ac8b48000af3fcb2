#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "promo/add.h"
#include "promo/add_download_thread.h"

namespace mi::promo {

// The ads fetched in the background and the rotation's cursor over them.
// The list and the cursor are used on the UI thread only: fetch threads hand
// their ads over there.
class TAddsDownloader {
 public:
  explicit TAddsDownloader(TAdFetchLimits limits = {}) : limits_(limits) {}
  // Stops the fetches still running; the ads go with the list.
  ~TAddsDownloader();
  TAddsDownloader(const TAddsDownloader&) = delete;
  TAddsDownloader& operator=(const TAddsDownloader&) = delete;

  // Starts count fetch threads for the same zone address; returns at once.
  // whenEnded runs on the UI thread once every fetch started so far has
  // handed its ad (or none) over; never after StopFetches.
  void DownloadAndCacheAds(const std::string& downloadUrl, int count,
                           std::function<void()> whenEnded = {});
  // The ad at the cursor, moving it on; false past the last ad.
  bool GetNextAdd(TAdd*& add);
  void Reset() { FCurrentAddId = 0; }
  // Frees every ad; the cursor stays where it is.
  void ClearAdds() { FAdds.clear(); }

  const TAddList& Adds() const { return FAdds; }
  std::int32_t CurrentAddId() const { return FCurrentAddId; }

  // UI thread: aborts the running fetches and joins every thread. Later ads
  // are not taken. The program calls it before its UI loop goes.
  void StopFetches();
  // Whether every fetch started so far has ended.
  bool FetchesFinished() const;

 private:
  void AdThreadTerminated(TAddDownloadThread* sender);
  void JoinFinished();

  TAdFetchLimits limits_;
  TAddList FAdds;
  std::int32_t FCurrentAddId = 0;
  // Fetches whose handover has not run yet.
  int pending_ = 0;
  std::function<void()> whenEnded_;
  std::vector<std::unique_ptr<TAddDownloadThread>> threads_;
};

// The process's ad downloader, created on first use (before the window).
TAddsDownloader& GetAddsDownloader();

}  // namespace mi::promo
