#include "net/transfer_thread.h"

#include <algorithm>
#include <exception>

#include "platform/exception_class_name.h"
#include "net/failure_report.h"
#include "platform/background_thread.h"
#include "platform/ui_loop.h"

namespace mi::net {

TTransferThread::TTransferThread(std::string url, const char* threadName)
    : url_(std::move(url)), threadName_(threadName) {}

TTransferThread::~TTransferThread() { EndBeforeDestruction(); }

void TTransferThread::EndBeforeDestruction() {
  if (!thread_.joinable()) return;
  if (!Finished()) KillAndAbort();  // freed while running: stop rather than dangle
  StopAndJoin();
}

void TTransferThread::Start() {
  thread_ = std::thread([this] {
    mi::platform::NameCurrentThread(threadName_);
    Execute();
  });
}

void TTransferThread::Execute() {
  int failures = 0;
  while (!Terminated()) {
    try {
      if (RunAttempt()) break;
    } catch (const std::exception& e) {
      // Outside the request (a synchronised callback, say): a failed attempt.
      if (!IsKilled()) ReportFailure(e.what(), platform::ExceptionClassName(e));
    }
    ++failures;
    if (declined_.load()) break;
    if (maxFailedAttempts_ > 0 && failures >= maxFailedAttempts_) {
      // Out of attempts is the retry window's end by another measure: the
      // caller has the last failure, analytics no exception.
      attemptsRanOut_ = true;
      break;
    }
    PauseBeforeRetry(failures);
  }
  finished_.store(true);
  mi::platform::UiLoop().Post([] {});  // wakes the UI thread's wait
}

void TTransferThread::PauseBeforeRetry(int failures) {
  std::unique_lock lock(pauseMutex_);
  pauseCv_.wait_for(lock, retryPause_.After(failures), [this] { return Terminated(); });
}

void TTransferThread::Release() {
  if (thread_.joinable()) thread_.join();
  if (!IsKilled() && !attemptsRanOut_ && !exceptionClass_.empty()) ReportWorkerFailure(exceptionClass_);
  cancelHook_.Restore();
  cancelMarqHook_.Restore();
}

TTransferThread::TAttemptRequest::TAttemptRequest(TTransferThread& owner) : owner_(owner) {
  std::lock_guard lock(owner_.requestMutex_);
  if (owner_.Terminated()) return;
  owner_.request_ = std::make_unique<THttpRequest>();
  request_ = owner_.request_.get();
  request_->SetCredentialsProvider([&worker = owner_](const TCredentialsRequest& request, TCredentials& answer) {
    return worker.AskOnUiThread(request, answer);
  });
}

TTransferThread::TAttemptRequest::~TAttemptRequest() {
  std::lock_guard lock(owner_.requestMutex_);
  owner_.request_.reset();
}

bool TTransferThread::AskOnUiThread(const TCredentialsRequest& request, TCredentials& answer) {
  struct TAnswer {
    TCredentials credentials;
    bool given = false;
  };
  if (!HasCredentialsPrompt()) return false;
  auto shared = std::make_shared<TAnswer>();
  auto stop = stopAsking_;
  const bool ran = Synchronize([shared, stop, request] {
    if (stop->load()) return;
    shared->given = PromptForCredentials(request, [stop] { return stop->load(); }, shared->credentials);
  });
  if (!ran || stop->load()) return false;
  if (!shared->given) {
    declined_.store(true);
    return false;
  }
  answer = shared->credentials;
  return true;
}

void TTransferThread::KillAndAbort() {
  killed_.store(true);
  stopAsking_->store(true);
  // An open question polls the flag between messages.
  mi::platform::UiLoop().Post([] {});
  {
    // Under the pause lock, so a worker about to wait sees it.
    std::lock_guard pauseLock(pauseMutex_);
    terminated_.store(true);
  }
  pauseCv_.notify_all();
  std::lock_guard lock(requestMutex_);
  if (request_) {
    // Cancel also stops an attempt that has not opened its handles yet.
    request_->Cancel();
    request_->InternetCloseHandles();
  }
}

void TTransferThread::StopAndJoin() {
  stopAsking_->store(true);
  sync_.Abandon();
  if (thread_.joinable()) thread_.join();
}

void TTransferThread::HookButton(TCancelHook& hook, mi::platform::ICancelButton* button) {
  hook.Install(button, [this, &hook] { KillByHook(hook); });
}

void TTransferThread::KillByHook(TCancelHook& hook) {
  if (Terminated()) return;
  hook.Restore();
  KillAndAbort();
}

void TTransferThread::ReportSuccess() {
  if (errorStr_) errorStr_->clear();
  exceptionClass_.clear();
}

void TTransferThread::ReportFailure(const std::string& message, const std::string& tag) {
  if (errorStr_) *errorStr_ = message;
  exceptionClass_ = tag;
  // Abandoned: the window is going; the failure is kept in errorStr_ and
  // the exception class for whoever reads them.
  (void)Synchronize([this] {
    if (onError_) onError_(*this);
  });
}

}  // namespace mi::net
