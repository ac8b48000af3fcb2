#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/credentials.h"
#include "net/output_sink.h"
#include "net/progress.h"
#include "net/reply_limits.h"
#include "net/url.h"
#include "net/win_inet_error.h"
#include "platform/result.h"

namespace mi::net {

class TCurlTransfer;
class TProxyLookupCancel;

// One HTTP(S) exchange at a time, run on the calling thread. Only status 200
// is accepted; the body goes to FileStream when set (progress after every
// chunk) or into the caller's text. Get and Post turn every failure into an
// error: the text the user may see and the WinInet-numbered code, 0 for a
// refused status, a cancel or a local fault; ExceptionStr is its failure tag.
// A failed transfer also leaves libcurl's own account on standard error. Only
// http and https addresses are fetched.
//
// Limits: a reply kept in memory is capped (kDefaultReplyLimits unless set)
// and the exchange has an overall deadline; a streamed reply has neither
// unless set, only the minimum-speed rule.
class THttpRequest : public TProgressSender {
 public:
  // Asked on a 401 or 407 reply; true with credentials sends the request
  // again. Unless set, the program's prompt is asked when the request runs on
  // the UI thread. Credentials given are kept for the process
  // (credentials_store.h); kept ones are sent before anybody is asked.
  using TCredentialsProvider =
      std::function<bool(const TCredentialsRequest& request, TCredentials& answer)>;

  THttpRequest() = default;
  ~THttpRequest() override;
  THttpRequest(const THttpRequest&) = delete;
  THttpRequest& operator=(const THttpRequest&) = delete;

  // A non-empty inData is appended after "?" as it is.
  mi::platform::TStatus Get(const std::string& url, const std::string& inData, std::string& outData);
  // inData (UTF-8) is the body; an empty one sends an empty body.
  mi::platform::TStatus Post(const std::string& url, const std::string& inData, std::string& outData);

  // Any thread. Cancel is permanent: this and every later request fails.
  void Cancel();
  // Any thread: aborts the running exchange, whose own thread releases it.
  void InternetCloseHandles();

  IOutputSink* FileStream() const { return fileStream_; }
  void SetFileStream(IOutputSink* sink) { fileStream_ = sink; }
  const TOnProgressEvent& ProgressProc() const { return progressProc_; }
  void SetProgressProc(TOnProgressEvent proc) { progressProc_ = std::move(proc); }
  void SetCredentialsProvider(TCredentialsProvider provider) { credentials_ = std::move(provider); }
  // A reply body longer than this fails the request, before it is read
  // when its Content-Length announces it.
  void SetMaxReplySize(std::size_t bytes) { maxReplySize_ = bytes; }
  // The whole exchange, connecting included; 0 for none.
  void SetDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
  void SetReplyLimits(const TReplyLimits& limits) {
    SetMaxReplySize(limits.maxBytes);
    SetDeadline(limits.deadline);
  }
  // A transfer slower than bytesPerSecond for that many seconds fails;
  // (1, 40) unless set: nothing received for 40 s.
  void SetMinimumSpeed(long bytesPerSecond, long seconds) {
    minimumBytesPerSecond_ = bytesPerSecond;
    minimumSpeedSeconds_ = seconds;
  }

  // The failure tag of the last failed request (analytics keys on it).
  const std::string& ExceptionStr() const { return exceptionStr_; }
  std::int32_t TotalSize() const { return totalSize_; }
  std::int32_t BytesReaded() const { return bytesReaded_; }

 private:
  class TExchange;

  mi::platform::TStatus Guarded(bool post, const std::string& url, const std::string& body,
                             std::string& outData);
  // The exchange itself; failures are thrown.
  void Run(bool post, const std::string& url, const std::string& body, std::string& outData);
  void CheckCancelled() const;
  void Publish(TCurlTransfer* transfer, TProxyLookupCancel* lookup);
  bool AskForCredentials(const TCredentialsRequest& request, TCredentials& answer);
  std::size_t MaxReplySize() const;
  std::chrono::milliseconds Deadline() const;

  std::int32_t totalSize_ = 0;
  std::int32_t bytesReaded_ = 0;
  IOutputSink* fileStream_ = nullptr;
  TOnProgressEvent progressProc_;
  TCredentialsProvider credentials_;
  std::optional<std::size_t> maxReplySize_;
  std::optional<std::chrono::milliseconds> deadline_;
  long minimumBytesPerSecond_ = 1;
  long minimumSpeedSeconds_ = 40;
  std::string exceptionStr_;
  std::atomic<bool> cancelled_{false};

  // The open handles, published for aborts from other threads.
  std::mutex handlesMutex_;
  TCurlTransfer* openTransfer_ = nullptr;
  TProxyLookupCancel* openLookup_ = nullptr;
};

// A GET whose reply is decoded from the ANSI code page; any failure, a reply
// past limits.maxBytes or one slower than limits.deadline included, is an
// error.
mi::platform::TResult<std::string> HttpGetText(const std::string& url, const std::string& inData,
                                               const TReplyLimits& limits = kDefaultReplyLimits);

// A GET into sink, whose refusal fails it as well. With limits, the reply is
// capped and the exchange has that deadline.
mi::platform::TStatus HttpGetToStream(const std::string& url, IOutputSink& sink, TOnProgressEvent progress = {},
                                      const TReplyLimits* limits = nullptr);

}  // namespace mi::net
