#pragma once

#include <chrono>
#include <cstddef>

namespace mi::net {

// How much a small request may receive and how long it may take as a whole.
// Replies kept in memory are always capped, so a server that never stops
// sending cannot grow the process; the deadline stops one that sends slowly.
struct TReplyLimits {
  std::size_t maxBytes;
  std::chrono::milliseconds deadline;  // 0: none
};

using namespace std::chrono_literals;

// A reply record of a few fields and an address.
inline constexpr TReplyLimits kLinkReplyLimits{64 * 1024, 20s};
// A licence text, a few pages of plain text or HTML.
inline constexpr TReplyLimits kAgreementPageLimits{1024 * 1024, 15s};
// The ad server's iframe page.
inline constexpr TReplyLimits kAdZoneLimits{256 * 1024, 15s};
// A view beacon's reply is not read; a pixel or an empty page.
inline constexpr TReplyLimits kBeaconLimits{16 * 1024, 10s};
// Any other reply kept in memory.
inline constexpr TReplyLimits kDefaultReplyLimits{1024 * 1024, 30s};

}  // namespace mi::net
