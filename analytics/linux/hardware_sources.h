#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analytics/hardware_sources.h"

namespace mi::analytics {

// The text of a sysfs attribute without its final line break. Absent, and
// also when it is not readable by everyone (some DMI values are root's
// only), so that root and an ordinary user see the same machine.
std::optional<std::string> ReadPublicAttribute(const std::filesystem::path& file);

// What CPUID tells of the processor running the call.
struct TCpuIdentity {
  bool known = false;           // false where there is no CPUID
  std::string vendor;           // leaf 0, e.g. GenuineIntel
  std::string brand;            // leaves 0x80000002-4, empty when absent
  std::uint32_t signature = 0;  // leaf 1 EAX
  std::uint32_t features = 0;   // leaf 1 EDX
};
TCpuIdentity ReadCpuIdentity();

// The processor id as the management service forms it: leaf 1 EDX then EAX,
// 16 upper-case hex digits.
std::string ProcessorIdText(std::uint32_t signature, std::uint32_t features);
// "Intel64 Family 6 Model 85 Stepping 7" and the like.
std::string ProcessorDescription(const TCpuIdentity& cpu);

// The management classes from Linux's own sources, fed by folder so tests can
// lay out a machine.
std::vector<TManagementObject> ReadBaseBoards(const std::filesystem::path& dmiDir);
std::vector<TManagementObject> ReadBioses(const std::filesystem::path& dmiDir);
// One object per physical package found under cpuDir, at least one.
std::vector<TManagementObject> ReadProcessors(const std::filesystem::path& cpuDir,
                                              const TCpuIdentity& cpu);
// Every block device backed by a device, in natural name order (sda, sdb,
// ..., sdz, sdaa; nvme2n1 before nvme10n1). Raises when blockDir cannot be
// listed.
std::vector<TManagementObject> ReadPhysicalMedia(const std::filesystem::path& blockDir,
                                                 const std::filesystem::path& udevDataDir);

class TLinuxHardwareSources : public IHardwareSources {
 public:
  struct TPaths {
    std::filesystem::path dmi = "/sys/class/dmi/id";
    std::filesystem::path cpu = "/sys/devices/system/cpu";
    std::filesystem::path block = "/sys/block";
    std::filesystem::path udevData = "/run/udev/data";
  };
  TLinuxHardwareSources() = default;
  explicit TLinuxHardwareSources(TPaths paths) : paths_(std::move(paths)) {}

  std::vector<TManagementObject> Query(const std::string& className) override;
  std::uint32_t MemoryStatusTotalPhys() override;
  std::optional<std::string> ProcessorIdentifier() override;
  std::string SystemVolumeSerial() override;

 private:
  TPaths paths_;
};

}  // namespace mi::analytics
