#pragma once

// A collect endpoint on loopback that records each hit's query as sent and
// answers as the test scripts it. Header-only: the net, GUI and benchmark
// programs all use it.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/bounded_wait.h"

namespace mi::test {

class TCollectServer {
 public:
  // The status for a hit's query; 200 unless the test says otherwise.
  using TAnswer = std::function<int(const std::string& query)>;

  explicit TCollectServer(TAnswer answer = {}) : answer_(std::move(answer)) {
    server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      const auto at = req.target.find('?');
      const std::string query = at == std::string::npos ? "" : req.target.substr(at + 1);
      {
        std::lock_guard lock(mutex_);
        hits_.push_back(query);
        userAgent_ = req.get_header_value("User-Agent");
        contentType_ = req.get_header_value("Content-Type");
        bodies_ += req.body;
      }
      changed_.notify_all();
      if (Stalled()) WaitForRelease();
      res.status = answer_ ? answer_(query) : 200;
      res.set_content("reply body", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("collect server: no port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    if (!WaitUntil([this] { return server_.is_running(); }, std::chrono::seconds(10))) {
      server_.stop();
      thread_.join();
      throw std::runtime_error("collect server: not listening after 10 s");
    }
  }
  ~TCollectServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

  // Every post holds its reply until Release.
  void Stall() {
    std::lock_guard lock(mutex_);
    stalled_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      stalled_ = false;
    }
    changed_.notify_all();
  }

  std::vector<std::string> Hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
  }
  // Waits until at least `count` posts have arrived; returns them.
  std::vector<std::string> WaitForHits(std::size_t count,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return hits_.size() >= count; });
    return hits_;
  }
  std::string UserAgent() const { std::lock_guard lock(mutex_); return userAgent_; }
  std::string ContentType() const { std::lock_guard lock(mutex_); return contentType_; }
  std::string Bodies() const { std::lock_guard lock(mutex_); return bodies_; }

 private:
  bool Stalled() const {
    std::lock_guard lock(mutex_);
    return stalled_;
  }
  void WaitForRelease() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !stalled_; });
  }

  TAnswer answer_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> hits_;
  std::string userAgent_, contentType_, bodies_;
  bool stalled_ = false;
};

// The value of one parameter in a hit's query, as sent.
inline std::string HitParam(const std::string& query, const std::string& key) {
  const std::string marker = "&" + key + "=";
  const std::string padded = "&" + query;
  const auto at = padded.find(marker);
  if (at == std::string::npos) return "";
  const auto begin = at + marker.size();
  return padded.substr(begin, padded.find('&', begin) - begin);
}

}  // namespace mi::test
