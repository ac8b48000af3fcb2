#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace mi::analytics {

// The kinds of property values the management classes deliver. Texts are
// UTF-8; a byte stands for an unsigned 8-bit value.
using TPropertyElement = std::variant<std::int64_t, double, std::string, std::uint8_t, bool>;
using TPropertyArray = std::vector<TPropertyElement>;
using TPropertyValue = std::variant<std::monostate, std::int64_t, double, std::string, std::uint8_t,
                                    bool, TPropertyArray>;

// One object of a management class: its properties by name; a missing
// property reads as null.
using TManagementObject = std::map<std::string, TPropertyValue>;

// A source of the fingerprint that could not be reached at all.
class EHardwareSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the fingerprint's values come from. Failing to reach a source at all
// raises; a value that cannot be read is null.
class IHardwareSources {
 public:
  virtual ~IHardwareSources() = default;
  // The objects of a class (Win32_BaseBoard, Win32_BIOS, Win32_Processor,
  // Win32_PhysicalMedia) in a stable order.
  virtual std::vector<TManagementObject> Query(const std::string& className) = 0;
  // Total physical memory in bytes as a 32-bit memory-status query reports it.
  virtual std::uint32_t MemoryStatusTotalPhys() = 0;
  // The PROCESSOR_IDENTIFIER variable; none when it is not set.
  virtual std::optional<std::string> ProcessorIdentifier() = 0;
  virtual std::string SystemVolumeSerial() = 0;
};

// A 32-bit memory-status query reports at most 4 GiB - 1 bytes.
inline std::uint32_t CapTo32Bits(std::uint64_t bytes) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
}

// This machine's sources.
IHardwareSources& MachineHardwareSources();

}  // namespace mi::analytics
