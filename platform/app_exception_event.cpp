/*
 * Keeps the process-wide exception callback and passes it the current exception.
 */
#include "platform/app_exception_event.h"

#include <atomic>

namespace mi::platform {

namespace {
std::atomic<TAppExceptionEvent> g_event{nullptr};
}  // namespace

void SetAppExceptionEvent(TAppExceptionEvent event) { g_event.store(event); }

bool DeliverAppException() {
  // Loaded once, so the pointer tested is the pointer called.
  const TAppExceptionEvent event = g_event.load();
  if (!event) return false;
  event(std::current_exception());
  return true;
}

}  // namespace mi::platform
