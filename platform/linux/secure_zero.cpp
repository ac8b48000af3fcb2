#include "platform/secure_zero.h"

#include <string.h>

namespace mi::platform {

void SecureZero(void* bytes, std::size_t size) {
  explicit_bzero(bytes, size);
}

}  // namespace mi::platform
