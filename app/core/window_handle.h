#pragma once

#include <string_view>

namespace mi::app {

// The running application's window from the command line: a decimal number;
// 0 (none) when missing, not a number or beyond 32 bits.
unsigned long ParseWindowHandle(std::string_view text);

}  // namespace mi::app
