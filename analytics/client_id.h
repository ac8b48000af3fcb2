#pragma once

#include <functional>
#include <string>

namespace mi::analytics {

// Base64 of "<hardware id>:<encrypted digest of the product id>", the
// hardware id being the cipher key. 104 characters, or 60 with an empty
// hardware id (the build's key then applies).
std::string ClientIdFor(const std::string& hardwareId, const std::string& productId);

// The hardware id (MD5 of the fingerprint), computed once. A failed
// computation is reported with the error's class name and leaves the id
// empty, so that a later call tries again.
class THardwareIdCache {
 public:
  using TFingerprint = std::function<std::string()>;
  using TReportFailure = std::function<void(const std::string& errorClass)>;

  // The machine's fingerprint (taken from the early start when there is
  // one), failures sent to the tracker as exception hits.
  THardwareIdCache();
  THardwareIdCache(TFingerprint fingerprint, TReportFailure reportFailure);

  const std::string& GetHardwareId();

 private:
  TFingerprint fingerprint_;
  TReportFailure reportFailure_;
  std::string fHardwareId;
};

}  // namespace mi::analytics
