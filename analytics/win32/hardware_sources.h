#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analytics/hardware_sources.h"

namespace mi::analytics {

// The fingerprint's sources on Windows: the management service (WMI,
// ROOT\CIMV2), the memory status, the environment and the system volume.
class TWmiHardwareSources : public IHardwareSources {
 public:
  // Every non-system property of each object of the class, in the order the
  // service returns the objects. Raises EHardwareSourceError when the service
  // cannot be reached or the query fails.
  std::vector<TManagementObject> Query(const std::string& className) override;
  std::uint32_t MemoryStatusTotalPhys() override;
  std::optional<std::string> ProcessorIdentifier() override;
  std::string SystemVolumeSerial() override;
};

}  // namespace mi::analytics
