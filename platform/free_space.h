#pragma once

#include <cstdint>
#include <optional>

#include "platform/native_handle.h"

namespace mi::platform {

// Bytes an ordinary user may still write on the volume that holds the open
// file; none when the system cannot tell.
std::optional<std::uint64_t> FreeSpaceOf(TNativeHandle file);

}  // namespace mi::platform
