/*
 * Runs a batch of ad fetches and collects their ads for the rotation. Each thread hands its ad
 * over on the UI thread, where the pending count falls and the last handover fires the end
 * callback.
 */
#include "promo/adds_downloader.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace mi::promo {

TAddsDownloader::~TAddsDownloader() { StopFetches(); }

void TAddsDownloader::DownloadAndCacheAds(const std::string& downloadUrl, int count,
                                          std::function<void()> whenEnded) {
  JoinFinished();
  whenEnded_ = std::move(whenEnded);
  // With nothing pending and nothing to start, no handover would ever fire the callback, so it
  // runs now.
  if (whenEnded_ && pending_ == 0 && count <= 0)
    std::exchange(whenEnded_, {})();
  pending_ += std::max(count, 0);
  for (int i = 0; i < count; ++i) {
    auto thread = std::make_unique<TAddDownloadThread>(
        downloadUrl, [this](TAddDownloadThread& sender) { AdThreadTerminated(&sender); }, limits_);
    thread->Start();
    threads_.push_back(std::move(thread));
  }
}

bool TAddsDownloader::GetNextAdd(TAdd*& add) {
  if (FCurrentAddId < 0 || static_cast<std::size_t>(FCurrentAddId) >= FAdds.size()) return false;
  add = FAdds[FCurrentAddId].get();
  ++FCurrentAddId;
  return true;
}

void TAddsDownloader::AdThreadTerminated(TAddDownloadThread* sender) {
  assert(sender && "an ad thread ended without naming itself");
  if (auto add = sender->TakeAdd()) FAdds.push_back(std::move(add));
  // Emptied before it runs, so the callback may itself start a new batch with a new callback.
  if (--pending_ == 0 && whenEnded_)
    std::exchange(whenEnded_, {})();
}

void TAddsDownloader::StopFetches() {
  whenEnded_ = {};
  pending_ = 0;
  // All are aborted before any is joined, so none is left waiting for the UI thread that is
  // blocked here.
  for (auto& thread : threads_) thread->Abort();
  threads_.clear();  // each joins as it goes
}

bool TAddsDownloader::FetchesFinished() const {
  return std::all_of(threads_.begin(), threads_.end(), [](const auto& t) { return t->Finished(); });
}

void TAddsDownloader::JoinFinished() {
  std::erase_if(threads_, [](const auto& t) { return t->Finished(); });
}

TAddsDownloader& GetAddsDownloader() {
  static TAddsDownloader downloader;
  return downloader;
}

}  // namespace mi::promo
