/*
 * Wipes a buffer through SecureZeroMemory, whose writes the compiler may not optimize away.
 */
#include "platform/secure_zero.h"

#include <windows.h>

namespace mi::platform {

void SecureZero(void* bytes, std::size_t size) { SecureZeroMemory(bytes, size); }

}  // namespace mi::platform
