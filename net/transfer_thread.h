#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "net/cancel_hook.h"
#include "net/http_request.h"
#include "net/retry_pause.h"
#include "platform/sync_caller.h"

namespace mi::net {

// What the requester's and the downloader's workers share: the thread, the
// terminate request and killed flag, the attempt loop, the error-string slot
// and failure tag, the request lock, synchronised calls and the cancel
// hooks. Created, configured, started and released on the UI thread.
class TTransferThread {
 public:
  using TNotify = std::function<void(TTransferThread& worker)>;

  // threadName: what the worker thread is called, at most 15 characters.
  TTransferThread(std::string url, const char* threadName);
  virtual ~TTransferThread();
  TTransferThread(const TTransferThread&) = delete;
  TTransferThread& operator=(const TTransferThread&) = delete;

  void SetOnErrorCallback(TNotify callback) { onError_ = std::move(callback); }
  void SetErrorStr(std::string* slot) { errorStr_ = slot; }
  // The wait after each failed attempt; a kill ends the wait at once.
  void SetRetryPause(TRetryPause pause) { retryPause_ = pause; }
  // The worker gives up after this many failed attempts; 0: never.
  void SetMaxFailedAttempts(int attempts) { maxFailedAttempts_ = attempts; }

  void Start();
  // Whether the attempt loop has ended; the end also wakes the UI loop.
  bool Finished() const { return finished_.load(); }
  bool Terminated() const { return terminated_.load(); }
  bool IsKilled() const { return killed_.load(); }
  // The failure tag of the last failed attempt, empty after a success.
  const std::string& ExceptionClass() const { return exceptionClass_; }

  // UI thread, after Finished: joins, sends the failure tag when the worker
  // was neither killed nor out of attempts, gives the hooked buttons their
  // previous hooks back.
  void Release();

 protected:
  // Worker thread: one attempt; true when the worker is done.
  virtual bool RunAttempt() = 0;

  // The request of the current attempt, held under the request lock so an
  // abort from the UI thread never reaches a released one.
  class TAttemptRequest {
   public:
    explicit TAttemptRequest(TTransferThread& owner);
    ~TAttemptRequest();
    explicit operator bool() const { return request_ != nullptr; }
    THttpRequest* operator->() const { return request_; }
    THttpRequest& operator*() const { return *request_; }

   private:
    TTransferThread& owner_;
    THttpRequest* request_ = nullptr;
  };

  // UI thread: killed, terminate requested, the current request aborted.
  void KillAndAbort();
  // UI thread: stops waiting for synchronised calls and joins the thread.
  void StopAndJoin();
  // UI thread: a derived destructor ends a running worker before its own
  // members go.
  void EndBeforeDestruction();
  void HookCancelBtn(mi::platform::ICancelButton* button) { HookButton(cancelHook_, button); }
  void HookCancelMarqBtn(mi::platform::ICancelButton* button) { HookButton(cancelMarqHook_, button); }

  // Worker thread. false when the UI thread abandoned the worker.
  [[nodiscard]] bool Synchronize(const std::function<void()>& fn) { return sync_.Call(fn); }
  void ReportSuccess();
  void ReportFailure(const std::string& message, const std::string& tag);

  const std::string url_;

 private:
  const char* const threadName_;
  void Execute();
  void PauseBeforeRetry(int failures);
  // Worker thread: the user is asked on the UI thread while the worker waits.
  bool AskOnUiThread(const TCredentialsRequest& request, TCredentials& answer);
  void HookButton(TCancelHook& hook, mi::platform::ICancelButton* button);
  void KillByHook(TCancelHook& hook);

  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::mutex pauseMutex_;
  std::condition_variable pauseCv_;
  TRetryPause retryPause_;
  int maxFailedAttempts_ = 0;
  // Written by the worker, read after it has been joined.
  bool attemptsRanOut_ = false;
  std::atomic<bool> killed_{false};
  // The user refused to give credentials: retrying would only ask again.
  std::atomic<bool> declined_{false};
  // Closes an open credentials question; shared with it, since the question
  // may outlive an abandoned wait.
  std::shared_ptr<std::atomic<bool>> stopAsking_ = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> finished_{false};
  mi::platform::TSyncCaller sync_;
  std::mutex requestMutex_;
  std::unique_ptr<THttpRequest> request_;
  std::string* errorStr_ = nullptr;
  std::string exceptionClass_;
  TNotify onError_;
  TCancelHook cancelHook_;
  TCancelHook cancelMarqHook_;
};

}  // namespace mi::net
