#include "platform/linux/openssl_library.h"

#include "platform/linux/loaded_library.h"

namespace mi::platform {

namespace {

// libcurl's use of the same soname shares the one copy, so its TLS contexts
// are ours to extend; libcrypto comes with libssl and is reached through it.
const TResult<TLoadedLibrary>& Opened() {
  static const TResult<TLoadedLibrary> opened = TLoadedLibrary::Open("libssl.so.3", "OpenSSL");
  return opened;
}

const TStatus& OpenedStatus() {
  static const TStatus status = Opened().ToStatus();
  return status;
}

}  // namespace

const TStatus& OpenOpenSsl() {
  return OpenedStatus();
}

void* OpenSslEntry(const char* name) {
  const auto& library = Opened();
  return library ? library->Address(name) : nullptr;
}

}  // namespace mi::platform
