#pragma once

#include <string>
#include <vector>

#include "net/transfer_thread.h"

namespace mi::net {

// The requester's worker: GETs the address with the form fields as its
// query until an attempt succeeds or it is killed; the reply is decoded from
// the ANSI code page. Each attempt's reply is capped and has a deadline.
class TRequestThread : public TTransferThread {
 public:
  explicit TRequestThread(std::string url) : TTransferThread(std::move(url), "mi-request") {}
  ~TRequestThread() override { EndBeforeDestruction(); }

  TRequestThread& SetOnErrorCallback(TNotify callback) {
    TTransferThread::SetOnErrorCallback(std::move(callback));
    return *this;
  }
  TRequestThread& SetErrorStr(std::string* slot) {
    TTransferThread::SetErrorStr(slot);
    return *this;
  }
  TRequestThread& SetCancelMarqBtn(mi::platform::ICancelButton* button) {
    HookCancelMarqBtn(button);
    return *this;
  }
  TRequestThread& SetHttpParams(const std::vector<std::string>* fields);
  TRequestThread& SetReplyLimits(const TReplyLimits& limits) {
    limits_ = limits;
    return *this;
  }

  // UI thread: stops the worker and aborts its current request.
  void Kill() { KillAndAbort(); }
  // Read after the worker has finished.
  const std::string& Response() const { return response_; }

 private:
  bool RunAttempt() override;

  std::string httpParams_;
  TReplyLimits limits_ = kDefaultReplyLimits;
  std::string response_;
};

}  // namespace mi::net
