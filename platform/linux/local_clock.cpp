/*
 * Counts seconds as if local wall time were UTC: 7200 above time() at UTC+2.
 */
#include "platform/local_clock.h"

#include <ctime>

namespace mi::platform {

std::int64_t LocalClockSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::int64_t>(timegm(&local));
}

}  // namespace mi::platform
