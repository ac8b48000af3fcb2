#pragma once

#include <cstddef>
#include <string>

namespace mi::platform {

// digits upper-case hex digits from the system's random source, for names
// nobody can guess ahead.
std::string RandomHex(std::size_t digits);

}  // namespace mi::platform
