#pragma once

#include <algorithm>
#include <chrono>

namespace mi::net {

// The pause before a failed transfer is tried again: first after the first
// failure, doubling with each further one, at most longest.
struct TRetryPause {
  std::chrono::milliseconds first{500};
  std::chrono::milliseconds longest{4000};

  std::chrono::milliseconds After(int failures) const {
    auto pause = first;
    for (int i = 1; i < failures && pause < longest; ++i) pause *= 2;
    return std::min(pause, longest);
  }
};

}  // namespace mi::net
