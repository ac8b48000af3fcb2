#include "platform/ui_loop.h"

#include <atomic>
#include <cassert>
#include <exception>
#include <thread>

#include "platform/background_thread.h"

namespace mi::platform {

namespace {
std::atomic<IUiLoop*> g_loop{nullptr};
}

IUiLoop& UiLoop() {
  IUiLoop* loop = g_loop.load();
  assert(loop && "SetUiLoop must run at start-up");
  return *loop;
}

void SetUiLoop(IUiLoop* loop) { g_loop.store(loop); }

void HandleMessagesUntil(const std::function<bool()>& done) {
  while (!done()) UiLoop().HandleOneMessage();
}

void RunBesideUiLoop(const char* threadName, const std::function<void()>& work) {
  bool finished = false;  // read and written on the UI thread only
  std::exception_ptr error;
  std::thread worker([&] {
    NameCurrentThread(threadName);
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    UiLoop().Post([&finished] { finished = true; });
  });
  HandleMessagesUntil([&finished] { return finished; });
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace mi::platform
