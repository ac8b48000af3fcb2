/*
 * Keeps one process-wide list of live thread objects, so that a single call can ask the running
 * ones to stop. A TAdvThread joins the list when constructed; its destructor stops and joins the
 * thread before taking it off. HaltAll holds the list's mutex while it calls Terminate, so an
 * OnTerminate override must not create or destroy a TAdvThread: that would lock the same mutex
 * twice.
 */
#include "analytics/adv_thread.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace mi::analytics {

namespace {

// Threads cannot be suspended here: halting a thread at the end means asking
// it to stop; its owner still joins it.
class TThreadRegistry {
 public:
  ~TThreadRegistry() { HaltAll(); }
  void Add(TAdvThread* thread) {
    std::lock_guard lock(mutex_);
    threads_.push_back(thread);
  }
  void Remove(TAdvThread* thread) {
    std::lock_guard lock(mutex_);
    threads_.erase(std::remove(threads_.begin(), threads_.end(), thread), threads_.end());
  }
  void HaltAll() {
    std::lock_guard lock(mutex_);
    for (auto it = threads_.rbegin(); it != threads_.rend(); ++it)
      if ((*it)->IsRunning()) (*it)->Terminate();
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<TAdvThread*> threads_;
};

TThreadRegistry& Registry() {
  static TThreadRegistry registry;
  return registry;
}

}  // namespace

TAdvThread::TAdvThread() { Registry().Add(this); }

TAdvThread::~TAdvThread() {
  StopAndWait();
  Registry().Remove(this);
}

void TAdvThread::Start() {
  if (thread_.joinable()) return;
  // Set before the thread exists, so that HaltAll cannot pass over one that was launched but has
  // not reached Execute.
  running_.store(true);
  thread_ = std::thread([this] {
    Execute();
    running_.store(false);
  });
}

void TAdvThread::StopAndWait() {
  if (!thread_.joinable()) return;
  Terminate();
  thread_.join();
}

void HaltRegisteredThreads() { Registry().HaltAll(); }
std::size_t RegisteredThreadCount() { return Registry().Count(); }
void StartThreadRegistry() { Registry(); }

}  // namespace mi::analytics
