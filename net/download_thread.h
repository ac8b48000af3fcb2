#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "net/transfer_thread.h"
#include "platform/result.h"
#include "platform/unique_fd.h"

namespace mi::net {

// The downloader's worker: POSTs an empty body to the address and streams
// the reply into a freshly created target file, attempt after attempt, until
// one succeeds, it is killed or it gives up. A local fault (the file cannot
// be created or written, the disk is too small) ends it at once: trying
// again cannot mend it. Progress reaches the UI thread at most once a
// second, plus a closing report after a success.
class TDownloadThread : public TTransferThread {
 public:
  TDownloadThread(std::string url, std::string fileName);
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
  // worker is also waited for, then the target file is deleted.
  void Kill(bool deleteFile);

 private:
  bool RunAttempt() override;
  void HttpProgress(TProgressSender& sender, std::int32_t totalSize, std::int32_t readed);

  const std::string fileName_;
  TOnProgressEvent progress_;
  TNotify onResume_;
  std::optional<std::chrono::steady_clock::time_point> lastReport_;
  std::int32_t totalSize_ = 0;
  std::int32_t readedSize_ = 0;
  long minimumBytesPerSecond_ = 1;
  long minimumSpeedSeconds_ = 40;
};

// Creates path anew for writing: exclusively, never through a link, mode
// 0700 so the setup can be run after its check.
mi::platform::TResult<mi::platform::TUniqueFd> CreateTargetFile(const std::string& path);

}  // namespace mi::net
