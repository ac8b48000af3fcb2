#include "platform/openssl_library.h"

#include <dlfcn.h>

#include <string>

namespace mi::platform {

namespace {

constexpr const char* kSslLibrary = "libssl.so.3";

struct TOpenedOpenSsl {
  void* handle = nullptr;
  TStatus status;
};

TOpenedOpenSsl Open() {
  // RTLD_LOCAL: nothing else binds to it by accident. libcurl's own use of
  // the same soname shares the one copy, so its TLS contexts are ours to
  // extend.
  if (void* handle = ::dlopen(kSslLibrary, RTLD_NOW | RTLD_LOCAL)) return {handle, {}};
  const char* why = ::dlerror();
  return {nullptr, TError{std::string("OpenSSL could not be loaded: ") + (why ? why : kSslLibrary)}};
}

const TOpenedOpenSsl& Opened() {
  static const TOpenedOpenSsl opened = Open();
  return opened;
}

}  // namespace

const TStatus& OpenOpenSsl() { return Opened().status; }

void* OpenSslEntry(const char* name) {
  void* handle = Opened().handle;
  // Looked up through libssl's handle, which also reaches libcrypto's.
  return handle ? ::dlsym(handle, name) : nullptr;
}

}  // namespace mi::platform
