#pragma once

#include "platform/result.h"

namespace mi::platform {

// OpenSSL (libssl and the libcrypto it brings), opened once per process by
// the first call, from any thread; every later call gives the first one's
// answer. Whoever uses OpenSSL calls this first and reports its failure.
//
// The installer does not link OpenSSL: its calls go through forwarders
// (openssl_forwarders.cpp) to the library opened here, so the window's start
// does not wait for the loader to map and bind it. Programs that link
// OpenSSL get the same library from this call.
const TStatus& OpenOpenSsl();

// The address of an OpenSSL entry point by name, after OpenOpenSsl()
// succeeded; null otherwise or when the library lacks it.
void* OpenSslEntry(const char* name);

}  // namespace mi::platform
