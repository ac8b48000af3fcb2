#pragma once

#include <cstdint>
#include <functional>

namespace mi::net {

// Whatever reports progress: a request (bytes of a transfer), or a
// downloader or requester (-1, -1: one tick of its retry window). Receivers
// tell them apart by their type.
class TProgressSender {
 public:
  virtual ~TProgressSender() = default;
};

using TOnProgressEvent =
    std::function<void(TProgressSender& sender, std::int32_t totalSize, std::int32_t readed)>;

}  // namespace mi::net
