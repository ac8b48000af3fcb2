#include "analytics/hardware_id_prefetch.h"

#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "analytics/hardware_id.h"
#include "platform/background_thread.h"

namespace mi::analytics {

namespace {

struct TPrefetch {
  std::mutex lock;
  std::thread worker;
  std::future<std::string> result;
  // A program that ends before taking the result still joins its thread.
  ~TPrefetch() {
    if (worker.joinable()) worker.join();
  }
};

TPrefetch& Prefetch() {
  static TPrefetch prefetch;
  return prefetch;
}

}  // namespace

std::function<void()> HardwareIdTextEarlyStep() {
  TPrefetch& p = Prefetch();
  std::lock_guard guard(p.lock);
  if (p.result.valid()) return [] {};
  auto promise = std::make_shared<std::promise<std::string>>();
  p.result = promise->get_future();
  // A step that never runs breaks the promise: the taker then gets an error,
  // not a wait without end.
  return [promise] {
    // Below the toolkit's start and the window's first page, which need the
    // cores first: the id is only needed once the window is up.
    platform::MarkCurrentThreadBackground("mi-hardware-id");
    // The error travels to the taker, which reports it once the tracker may be used.
    try {
      promise->set_value(GetHardwareIdText());
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  };
}

void StartHardwareIdTextEarly() {
  auto step = HardwareIdTextEarlyStep();
  TPrefetch& p = Prefetch();
  std::lock_guard guard(p.lock);
  if (!p.worker.joinable()) p.worker = std::thread(std::move(step));
}

std::string TakeHardwareIdText() {
  TPrefetch& p = Prefetch();
  std::thread worker;
  std::future<std::string> result;
  {
    std::lock_guard guard(p.lock);
    worker = std::move(p.worker);
    result = std::move(p.result);
  }
  if (!result.valid()) return GetHardwareIdText();
  if (worker.joinable()) worker.join();
  return result.get();
}

}  // namespace mi::analytics
