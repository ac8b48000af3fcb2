#pragma once

#include <string_view>

namespace mi::platform {

// Writes "mini-installer: warning: <text>" as one line on standard error:
// the diagnostics stream that support, and runs watched from outside, read.
// Any thread; lines of different threads do not mix.
void WriteWarningLine(std::string_view text);

}  // namespace mi::platform
