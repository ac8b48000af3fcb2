/*
 * Gives the local wall-clock time as seconds, by reading local calendar fields as UTC.
 */
#include "platform/local_clock.h"

#include <ctime>

namespace mi::platform {

std::int64_t LocalClockSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return static_cast<std::int64_t>(_mkgmtime(&local));
}

}  // namespace mi::platform
