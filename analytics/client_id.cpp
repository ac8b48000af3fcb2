/*
 * Derives the client id that hits carry from two texts, the machine's hardware id and a product
 * id, and caches the hardware id. The cache hashes whatever its fingerprint function returns and
 * passes failures to a second function, so both can be replaced.
 */
#include "analytics/client_id.h"

#include <exception>

#include "analytics/hardware_id_prefetch.h"
#include "analytics/md5_hex.h"
#include "analytics/text_cipher.h"
#include "analytics/tracker.h"
#include "platform/exception_class_name.h"
#include "platform/ansi_code_page.h"
#include "platform/base64_text.h"

namespace mi::analytics {

std::string ClientIdFor(const std::string& hardwareId, const std::string& productId) {
  const std::string digest = MD5Hex(productId);
  // An empty IV selects the build's own.
  const std::string encrypted = EncryptText(digest, hardwareId, "");
  return platform::EncodeBase64(platform::Utf8ToAnsi(hardwareId + ":" + encrypted));
}

THardwareIdCache::THardwareIdCache()
    : THardwareIdCache(TakeHardwareIdText, [](const std::string& errorClass) {
        GetGoogleAnalyticTracker().SendException(errorClass);
      }) {}

THardwareIdCache::THardwareIdCache(TFingerprint fingerprint, TReportFailure reportFailure)
    : fingerprint_(std::move(fingerprint)), reportFailure_(std::move(reportFailure)) {}

const std::string& THardwareIdCache::GetHardwareId() {
  // Empty doubles as the mark for "not computed yet"; there is no lock here, so callers on several
  // threads must take turns.
  if (!fHardwareId.empty()) return fHardwareId;
  std::string failure;
  try {
    // A throw skips the assignment, so the member stays empty.
    fHardwareId = MD5Hex(fingerprint_());
  } catch (const std::exception& e) {
    failure = platform::ExceptionClassName(e);
  } catch (...) {
    failure = "unknown";
  }
  // Reported outside the handler so that a failing report cannot mask it.
  if (!failure.empty()) reportFailure_(failure);
  return fHardwareId;
}

}  // namespace mi::analytics
