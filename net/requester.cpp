/*
 * Runs a single GET on a worker thread while the calling UI thread pumps messages until the
 * worker's loop ends. The setters only store values, which StartRequest hands to a fresh worker.
 * Failed attempts start the retry window, whose expiry kills the worker and so ends the wait.
 */
#include "net/requester.h"

#include "net/request_thread.h"
#include "platform/ui_loop.h"

namespace mi::net {

TRequester::TRequester(std::string url)
    : url_(std::move(url)), retryWindow_(*this, progressCallback_, [this] {
        if (thread_) thread_->Kill();
      }) {}

TRequester::~TRequester() {
  retryWindow_.Stop();
  thread_.reset();  // a worker still running is stopped before the window goes
}

TRequester& TRequester::SetHttpParams(const std::vector<std::string>* fields) {
  fields_ = fields;
  return *this;
}

TRequester& TRequester::SetRetryTimeout(int seconds) {
  retryWindow_.SetTimeout(seconds);
  return *this;
}

TRequester& TRequester::SetProgressCallback(TOnProgressEvent callback) {
  progressCallback_ = std::move(callback);
  return *this;
}

TRequester& TRequester::SetCancelMarqBtn(mi::platform::ICancelButton* button) {
  cancelMarqBtn_ = button;
  return *this;
}

TRequester& TRequester::SetErrorStr(std::string* slot) {
  errorStr_ = slot;
  return *this;
}

TRequester& TRequester::SetReplyLimits(const TReplyLimits& limits) {
  limits_ = limits;
  return *this;
}

TRequester& TRequester::SetRetryPause(std::chrono::milliseconds first,
                                      std::chrono::milliseconds longest) {
  retryPause_ = {first, longest};
  return *this;
}

std::string TRequester::StartRequest() {
  // The message loop below can run code that calls this again; such a nested call gets an empty
  // text.
  if (thread_) return {};  // already running: one request at a time
  response_.clear();
  thread_ = std::make_unique<TRequestThread>(url_);
  thread_->SetOnErrorCallback([this](TTransferThread&) { retryWindow_.OnAttemptFailed(); })
      .SetCancelMarqBtn(cancelMarqBtn_)
      .SetErrorStr(errorStr_)
      .SetHttpParams(fields_)
      .SetReplyLimits(limits_);
  // Set apart from the chain because the base class's setter returns nothing.
  thread_->SetRetryPause(retryPause_);
  thread_->Start();
  mi::platform::HandleMessagesUntil([this] { return thread_->Finished(); });
  // Joins the worker, so the reply read next is no longer being written.
  thread_->Release();
  response_ = thread_->Response();
  thread_.reset();
  return response_;
}

}  // namespace mi::net
