#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "net/download_target.h"
#include "net/progress.h"
#include "net/retry_pause.h"
#include "net/retry_window.h"
#include "platform/cancel_button.h"

namespace mi::net {

class TDownloadThread;

// Fetches one file on a worker thread while the UI thread keeps handling
// messages. Every attempt downloads the whole file anew; failed attempts are
// retried after a short, growing pause for the retry window, which restarts
// whenever data arrives, and for at most a number of failed attempts, so a
// server that always breaks off still ends the download. A local write
// fault ends it at once. The error-string slot ends empty only when the file
// is complete. UI thread only.
class TDownloader : public TProgressSender {
 public:
  // Into a file at fileName.
  TDownloader(std::string url, std::string fileName);
  // Into target, which outlives the downloader.
  TDownloader(std::string url, IDownloadTarget& target);
  ~TDownloader() override;

  TDownloader& SetRetryTimeout(int seconds);
  TDownloader& SetProgressCallback(TOnProgressEvent callback);
  TDownloader& SetCancelBtn(mi::platform::ICancelButton* button);
  TDownloader& SetCancelMarqBtn(mi::platform::ICancelButton* button);
  TDownloader& SetErrorStr(std::string* slot);
  TDownloader& SetRetryPause(std::chrono::milliseconds first, std::chrono::milliseconds longest);
  TDownloader& SetMaxFailedAttempts(int attempts);
  TDownloader& SetMinimumSpeed(long bytesPerSecond, long seconds);

  // Returns when the download has succeeded, expired or been cancelled.
  void StartDownload();
  // Stops a running download and discards its target (the process is ending).
  void StopDownload();

  int GetRetryTimeout() const { return retryWindow_.Timeout(); }
  int GetRetryIndex() const { return retryWindow_.Index(); }

 private:
  TDownloader(std::string url, std::unique_ptr<TFileTarget> ownFile, IDownloadTarget* target);

  std::string url_;
  std::unique_ptr<TFileTarget> ownFile_;
  IDownloadTarget& target_;
  TOnProgressEvent progressCallback_;
  mi::platform::ICancelButton* cancelBtn_ = nullptr;
  mi::platform::ICancelButton* cancelMarqBtn_ = nullptr;
  std::string* errorStr_ = nullptr;
  TRetryPause retryPause_;
  int maxFailedAttempts_ = 10;
  // Dial-up speed still finishes; a server that drips does not.
  long minimumBytesPerSecond_ = 1024;
  long minimumSpeedSeconds_ = 40;
  std::unique_ptr<TDownloadThread> thread_;
  TRetryWindow retryWindow_;
};

}  // namespace mi::net
