#pragma once

#include <cstddef>

namespace mi::platform {

// Overwrites the bytes with zeros in a way the compiler may not leave out,
// for secrets about to be released.
void SecureZero(void* bytes, std::size_t size);

}  // namespace mi::platform
