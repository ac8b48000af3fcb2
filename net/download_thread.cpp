#include "net/download_thread.h"

#include "net/output_sink.h"

namespace mi::net {

namespace {

constexpr auto kReportInterval = std::chrono::milliseconds(1000);

}  // namespace

TDownloadThread::TDownloadThread(std::string url, IDownloadTarget& target)
    : TTransferThread(std::move(url), "mi-download"), target_(target) {}

void TDownloadThread::Kill(bool deleteFile) {
  KillAndAbort();
  if (!deleteFile) return;
  // The target goes only once the worker can no longer write to it.
  StopAndJoin();
  target_.Discard();
}

bool TDownloadThread::RunAttempt() {
  TAttemptRequest request(*this);
  if (!request) return true;
  // Every attempt starts from an empty target.
  const auto target = target_.Restart();
  if (!target) {
    // Without a target there is nothing to retry; the caller must not see success.
    if (!IsKilled()) ReportFailure(target.ErrorText(), "EFCreateError");
    return true;
  }
  struct TCloseTarget {
    IDownloadTarget& target;
    ~TCloseTarget() { target.Close(); }
  } closeTarget{target_};
  TFileSink& sink = **target;
  request->SetFileStream(&sink);
  request->SetMinimumSpeed(minimumBytesPerSecond_, minimumSpeedSeconds_);
  request->SetProgressProc([this](TProgressSender& sender, std::int32_t total, std::int32_t readed) {
    HttpProgress(sender, total, readed);
  });
  std::string unused;
  const auto posted = request->Post(url_, "", unused);
  lastReport_.reset();
  if (posted) {
    ReportSuccess();
    HttpProgress(*request, request->TotalSize(), request->TotalSize());
    return true;
  }
  if (!IsKilled()) ReportFailure(posted.ErrorText(), request->ExceptionStr());
  return sink.Failed();
}

void TDownloadThread::HttpProgress(TProgressSender& sender, std::int32_t totalSize,
                                   std::int32_t readed) {
  if (!progress_) return;
  const auto now = std::chrono::steady_clock::now();
  if (lastReport_ && now - *lastReport_ < kReportInterval) return;
  lastReport_ = now;
  totalSize_ = totalSize;
  readedSize_ = readed;
  if (!Synchronize([this] {
        if (onResume_) onResume_(*this);
      }))
    return;
  // Abandoned: the window is going and wants no more progress.
  (void)Synchronize([this, &sender] { progress_(sender, totalSize_, readedSize_); });
}

}  // namespace mi::net
