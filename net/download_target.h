#pragma once

#include <optional>
#include <string>

#include "net/output_sink.h"
#include "platform/result.h"
#include "platform/native_handle.h"

namespace mi::net {

// Where a download's body goes. Each attempt starts it afresh on the worker
// thread; once the worker has stopped, the UI thread may drop it.
class IDownloadTarget {
 public:
  virtual ~IDownloadTarget() = default;
  // Worker thread: an empty target for a new attempt, and the sink that
  // fills it (valid until the next Restart or Discard).
  virtual mi::platform::TResult<TFileSink*> Restart() = 0;
  // Worker thread: the attempt is over; nothing more is written.
  virtual void Close() {}
  // Once the worker can no longer write: what was written goes.
  virtual void Discard() = 0;
};

// A file at a path, created anew for each attempt: exclusively, never
// through a link (on Linux mode 0700, so a setup can be run from it).
class TFileTarget : public IDownloadTarget {
 public:
  explicit TFileTarget(std::string path) : path_(std::move(path)) {}
  mi::platform::TResult<TFileSink*> Restart() override;
  void Close() override {
    sink_.reset();
    file_.Reset();
  }
  void Discard() override;

 private:
  const std::string path_;
  mi::platform::TUniqueHandle file_;
  std::optional<TFileSink> sink_;
};

}  // namespace mi::net
