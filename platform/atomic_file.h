#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/result.h"

namespace mi::platform {

// Writes bytes to path in one step: a temporary file beside it, flushed to
// disk, then renamed over it, so a reader never sees half a file. Missing
// folders are created.
TStatus WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace mi::platform
