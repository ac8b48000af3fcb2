#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "net/download_target.h"
#include "net/transfer_thread.h"

namespace mi::net {

// The downloader's worker: POSTs an empty body to the address and streams
// the reply into its target, started afresh for each attempt, until one
// succeeds, it is killed or it gives up. A local fault (the target cannot be
// made or written, the body does not fit) ends it at once: trying again
// cannot mend it. Progress reaches the UI thread at most once a
// second, plus a closing report after a success.
class TDownloadThread : public TTransferThread {
 public:
  // target outlives the worker.
  TDownloadThread(std::string url, IDownloadTarget& target);
  ~TDownloadThread() override { EndBeforeDestruction(); }

  TDownloadThread& SetOnErrorCallback(TNotify callback) {
    TTransferThread::SetOnErrorCallback(std::move(callback));
    return *this;
  }
  TDownloadThread& SetOnResumeCallback(TNotify callback) {
    onResume_ = std::move(callback);
    return *this;
  }
  TDownloadThread& SetProgressCallback(TOnProgressEvent callback) {
    progress_ = std::move(callback);
    return *this;
  }
  TDownloadThread& SetErrorStr(std::string* slot) {
    TTransferThread::SetErrorStr(slot);
    return *this;
  }
  TDownloadThread& SetCancelBtn(mi::platform::ICancelButton* button) {
    HookCancelBtn(button);
    return *this;
  }
  TDownloadThread& SetCancelMarqBtn(mi::platform::ICancelButton* button) {
    HookCancelMarqBtn(button);
    return *this;
  }
  // A slow connection still finishes; one slower than this for as long fails
  // the attempt.
  TDownloadThread& SetMinimumSpeed(long bytesPerSecond, long seconds) {
    minimumBytesPerSecond_ = bytesPerSecond;
    minimumSpeedSeconds_ = seconds;
    return *this;
  }

  // UI thread. Without deletion the current request is aborted; with it the
  // worker is also waited for, then the target is discarded.
  void Kill(bool deleteFile);

 private:
  bool RunAttempt() override;
  void HttpProgress(TProgressSender& sender, std::int32_t totalSize, std::int32_t readed);

  IDownloadTarget& target_;
  TOnProgressEvent progress_;
  TNotify onResume_;
  std::optional<std::chrono::steady_clock::time_point> lastReport_;
  std::int32_t totalSize_ = 0;
  std::int32_t readedSize_ = 0;
  long minimumBytesPerSecond_ = 1;
  long minimumSpeedSeconds_ = 40;
};

}  // namespace mi::net
