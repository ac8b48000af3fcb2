/*
 * Runs one download at a time on a worker thread while the calling thread handles messages until
 * the worker has finished. Settings are gathered first and handed to a new worker at each start,
 * so apart from the retry timeout they don't reach one already running. The worker's failures and
 * resumes are passed to the retry window, whose callback can abort the worker.
 */
#include "net/downloader.h"

#include "net/download_thread.h"
#include "platform/ui_loop.h"

namespace mi::net {

TDownloader::TDownloader(std::string url, std::string fileName)
    : TDownloader(std::move(url), std::make_unique<TFileTarget>(std::move(fileName)), nullptr) {}

TDownloader::TDownloader(std::string url, IDownloadTarget& target) : TDownloader(std::move(url), nullptr, &target) {}

// With no outside target, target_ refers to *ownFile_, so ownFile_ must stay declared before it.
TDownloader::TDownloader(std::string url, std::unique_ptr<TFileTarget> ownFile, IDownloadTarget* target)
    : url_(std::move(url)),
      ownFile_(std::move(ownFile)),
      target_(target ? *target : *ownFile_),
      retryWindow_(*this, progressCallback_, [this] {
        // Null while no download runs. Kill(false) aborts the request without waiting or
        // discarding the target.
        if (thread_) thread_->Kill(false);
      }) {}

TDownloader::~TDownloader() {
  retryWindow_.Stop();
  if (thread_ && !thread_->IsKilled()) thread_->Kill(false);
  // Reset here by hand: retryWindow_ is declared after thread_, so it would otherwise be destroyed
  // first, while the worker's callbacks still refer to it.
  thread_.reset();  // waits for the aborted worker
}

TDownloader& TDownloader::SetRetryTimeout(int seconds) {
  retryWindow_.SetTimeout(seconds);
  return *this;
}

TDownloader& TDownloader::SetProgressCallback(TOnProgressEvent callback) {
  progressCallback_ = std::move(callback);
  return *this;
}

TDownloader& TDownloader::SetCancelBtn(mi::platform::ICancelButton* button) {
  cancelBtn_ = button;
  return *this;
}

TDownloader& TDownloader::SetCancelMarqBtn(mi::platform::ICancelButton* button) {
  cancelMarqBtn_ = button;
  return *this;
}

TDownloader& TDownloader::SetErrorStr(std::string* slot) {
  errorStr_ = slot;
  return *this;
}

TDownloader& TDownloader::SetRetryPause(std::chrono::milliseconds first,
                                        std::chrono::milliseconds longest) {
  retryPause_ = {first, longest};
  return *this;
}

TDownloader& TDownloader::SetMaxFailedAttempts(int attempts) {
  maxFailedAttempts_ = attempts;
  return *this;
}

TDownloader& TDownloader::SetMinimumSpeed(long bytesPerSecond, long seconds) {
  minimumBytesPerSecond_ = bytesPerSecond;
  minimumSpeedSeconds_ = seconds;
  return *this;
}

void TDownloader::StartDownload() {
  if (thread_) return;  // already running: one download at a time
  thread_ = std::make_unique<TDownloadThread>(url_, target_);
  thread_->SetOnErrorCallback([this](TTransferThread&) { retryWindow_.OnAttemptFailed(); })
      .SetOnResumeCallback([this](TTransferThread&) { retryWindow_.OnResume(); })
      .SetProgressCallback(progressCallback_)
      .SetCancelBtn(cancelBtn_)
      .SetCancelMarqBtn(cancelMarqBtn_)
      .SetErrorStr(errorStr_)
      .SetMinimumSpeed(minimumBytesPerSecond_, minimumSpeedSeconds_);
  thread_->SetRetryPause(retryPause_);
  thread_->SetMaxFailedAttempts(maxFailedAttempts_);
  thread_->Start();
  // A handler run by this loop may call StopDownload, which therefore leaves thread_ set: the
  // condition here still reads it.
  mi::platform::HandleMessagesUntil([this] { return thread_->Finished(); });
  thread_->Release();
  thread_.reset();
}

void TDownloader::StopDownload() {
  retryWindow_.Stop();
  if (thread_) thread_->Kill(true);
}

}  // namespace mi::net
