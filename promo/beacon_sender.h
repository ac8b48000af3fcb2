#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "net/http_request.h"

namespace mi::promo {

// Requests view beacons on a worker of its own, so a slow ad server never
// holds up the window. The queue is short: when beacons pile up behind a
// stalled one, new ones are dropped rather than stored without end.
class TBeaconSender {
 public:
  static constexpr std::size_t kMaxQueued = 16;

  TBeaconSender() = default;
  // Aborts the running request and joins the worker.
  ~TBeaconSender();
  TBeaconSender(const TBeaconSender&) = delete;
  TBeaconSender& operator=(const TBeaconSender&) = delete;

  // Any thread: queues a GET of url; its reply and failure are ignored.
  void Request(const std::string& url);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  net::THttpRequest* running_ = nullptr;  // under mutex_, for the abort
  std::thread thread_;
};

}  // namespace mi::promo
