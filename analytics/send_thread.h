#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "analytics/adv_thread.h"
#include "analytics/hit_builder.h"
#include "net/curl_handles.h"
#include "net/desktop_proxy.h"

namespace mi::analytics {

// How long the sender waits. Tests shorten them; the program keeps these.
struct TSendTimings {
  std::chrono::milliseconds failurePause{5000};
  std::chrono::milliseconds idlePoll{1000};
  // Bounds one post, so a stop never waits on an endpoint that never answers.
  std::chrono::milliseconds postTimeout{10000};
  std::chrono::milliseconds connectTimeout{5000};
};

// Posts queued hits to the collect endpoint, one at a time, in queue order;
// a failed post is tried again up to six times, with a pause after each
// failure, then given up. Queuing never waits for the network.
class TSendThread : public TAdvThread {
 public:
  static constexpr int kMaxRetries = 6;
  static constexpr const char* kUserAgent =
      "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/51.0.2704.103 Safari/537.36";

  explicit TSendThread(TSendTimings timings = {});
  ~TSendThread() override;

  // Any thread: takes the hit and queues it.
  void AddHitBuilder(std::unique_ptr<THitBuilder> hit);

  // Hits queued plus the one in flight.
  std::size_t UnsentCount() const;
  bool HasHitInFlight() const { return inFlight_.load(); }

 protected:
  void Execute() override;
  void OnTerminate() override;

 private:
  void SendReport();
  static std::size_t KeepReply(char* data, std::size_t size, std::size_t count, void* self);

  const TSendTimings timings_;
  void OpenHttpClient();

  net::TCurlEasy Fhttp;
  std::string openFailure_;  // why Fhttp is missing
  std::string FResponseHttp;
  std::string FException;
  std::int32_t FCountOfFailSend = 0;
  std::deque<std::unique_ptr<THitBuilder>> FQueue;
  mutable std::mutex FQueueCS;
  std::condition_variable queueChanged_;
  std::unique_ptr<THitBuilder> FReportToSend;
  std::atomic<bool> inFlight_{false};
  // Ends a desktop proxy lookup when the sender is stopped.
  net::TProxyLookupCancel proxyLookup_;
};

}  // namespace mi::analytics
