#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net/progress.h"
#include "net/reply_limits.h"
#include "net/retry_pause.h"
#include "net/retry_window.h"
#include "platform/cancel_button.h"

namespace mi::net {

class TRequestThread;

// Sends one small GET on a worker thread and returns the reply text, while
// the UI thread keeps handling messages. Failed attempts are retried after a
// short, growing pause for the retry window; each attempt's reply is capped
// and has a deadline (kDefaultReplyLimits unless set). The progress callback
// receives only the window's ticks (this requester, -1, -1). UI thread only.
class TRequester : public TProgressSender {
 public:
  explicit TRequester(std::string url);
  ~TRequester() override;

  // The fields are read when the request starts; the list must live until then.
  TRequester& SetHttpParams(const std::vector<std::string>* fields);
  TRequester& SetRetryTimeout(int seconds);
  TRequester& SetProgressCallback(TOnProgressEvent callback);
  TRequester& SetCancelMarqBtn(mi::platform::ICancelButton* button);
  TRequester& SetErrorStr(std::string* slot);
  TRequester& SetReplyLimits(const TReplyLimits& limits);
  TRequester& SetRetryPause(std::chrono::milliseconds first, std::chrono::milliseconds longest);

  // Returns the reply, empty when no attempt succeeded.
  std::string StartRequest();

  int GetRetryTimeout() const { return retryWindow_.Timeout(); }
  int GetRetryIndex() const { return retryWindow_.Index(); }

 private:
  std::string url_;
  const std::vector<std::string>* fields_ = nullptr;
  TOnProgressEvent progressCallback_;
  mi::platform::ICancelButton* cancelMarqBtn_ = nullptr;
  std::string* errorStr_ = nullptr;
  std::string response_;
  TReplyLimits limits_ = kDefaultReplyLimits;
  TRetryPause retryPause_;
  std::unique_ptr<TRequestThread> thread_;
  TRetryWindow retryWindow_;
};

}  // namespace mi::net
