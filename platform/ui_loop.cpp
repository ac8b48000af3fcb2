#include "platform/ui_loop.h"

#include <atomic>
#include <cassert>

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

}  // namespace mi::platform
