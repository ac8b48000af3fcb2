/*
 * Sends GET requests from one worker thread that the first accepted Request starts. Request queues
 * a url and wakes Run, which takes urls in order and ignores the replies. Both sides and the
 * destructor share queue_, stopping_ and running_ under mutex_.
 */
#include "promo/beacon_sender.h"

#include "net/reply_limits.h"
#include "platform/background_thread.h"

namespace mi::promo {

TBeaconSender::~TBeaconSender() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    if (running_) running_->Cancel();
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TBeaconSender::Request(const std::string& url) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= kMaxQueued) return;
    queue_.push_back(url);
    if (!thread_.joinable()) {
      thread_ = std::thread([this] {
        platform::NameCurrentThread("ad-beacon");
        Run();
      });
    }
  }
  cv_.notify_one();
}

void TBeaconSender::Run() {
  for (;;) {
    std::string url;
    net::THttpRequest request;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      url = std::move(queue_.front());
      queue_.pop_front();
      // Set in the same lock hold that checked stopping_, so the destructor either ends the loop
      // first or finds this request to cancel.
      running_ = &request;
    }
    std::string reply;
    net::TStringSink sink(reply);
    request.SetReplyLimits(net::kBeaconLimits);
    request.SetFileStream(&sink);
    std::string unused;
    // The beacon only counts the view; its answer, or its failure, changes nothing.
    (void)request.Get(url, "", unused);
    // Declared after request, so running_ is cleared before request is destroyed.
    std::lock_guard lock(mutex_);
    running_ = nullptr;
  }
}

}  // namespace mi::promo
