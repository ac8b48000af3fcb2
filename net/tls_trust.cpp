/*
 * Holds one process-wide PEM text, initially the build's, behind a mutex.
 */
#include "net/tls_trust.h"

#include <mutex>

#include "mi/build_settings.h"

namespace mi::net {

namespace {

std::mutex g_mutex;
// Returns the shared string itself, so callers hold g_mutex while using it.
std::string& AnchorPem() {
  static std::string pem = mi::settings::kExtraTlsAnchorPem;
  return pem;
}

}  // namespace

void SetExtraTlsAnchorPem(std::string pem) {
  std::lock_guard lock(g_mutex);
  AnchorPem() = std::move(pem);
}

std::string ExtraTlsAnchorPem() {
  std::lock_guard lock(g_mutex);
  return AnchorPem();
}

}  // namespace mi::net
