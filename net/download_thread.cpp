#include "net/download_thread.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"
#include "net/output_sink.h"

namespace mi::net {

namespace {

constexpr auto kReportInterval = std::chrono::milliseconds(1000);

}  // namespace

mi::platform::TResult<mi::platform::TUniqueFd> CreateTargetFile(const std::string& path) {
  mi::platform::TUniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
  if (!fd.Valid()) return mi::platform::ErrnoError("The file " + path + " could not be created", errno);
  return fd;
}

TDownloadThread::TDownloadThread(std::string url, std::string fileName)
    : TTransferThread(std::move(url), "mi-download"), fileName_(std::move(fileName)) {}

void TDownloadThread::Kill(bool deleteFile) {
  KillAndAbort();
  if (!deleteFile) return;
  // The file is deleted only once the worker can no longer write to it.
  StopAndJoin();
  ::unlink(fileName_.c_str());
}

bool TDownloadThread::RunAttempt() {
  // Every attempt starts from a new file; a link left there is removed, not
  // followed. When removing fails, creating fails below and says why.
  ::unlink(fileName_.c_str());
  TAttemptRequest request(*this);
  if (!request) return true;
  const auto file = CreateTargetFile(fileName_);
  if (!file) {
    // Without a file there is nothing to retry; the caller must not see success.
    if (!IsKilled()) ReportFailure(file.ErrorText(), "EFCreateError");
    return true;
  }
  TFdSink sink(file->Get());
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
