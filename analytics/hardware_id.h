#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "analytics/hardware_sources.h"

namespace mi::analytics {

// The properties that can enter the fingerprint, each group in its class's
// declaration order.
enum class TMotherBoardInfo : std::uint8_t { Mb_SerialNumber, Mb_Manufacturer, Mb_Product, Mb_Model };
enum class TBIOSInfo : std::uint8_t {
  Bs_BIOSVersion, Bs_BuildNumber, Bs_Description, Bs_Manufacturer, Bs_Name, Bs_SerialNumber, Bs_Version
};
enum class TProcessorInfo : std::uint8_t { Pr_Description, Pr_Manufacturer, Pr_Name, Pr_ProcessorId, Pr_UniqueId };
enum class TVolumeInfo : std::uint8_t { Vl_Name, Vl_Manufacturer, Vl_Model, Vl_SKU, Vl_SerialNumber, Vl_Version };

// A one-byte set: bit n for the member of ordinal n.
template <class E>
class TInfoSet {
 public:
  TInfoSet() = default;
  TInfoSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  void Include(E m) { bits_ |= Bit(m); }
  void Exclude(E m) { bits_ &= static_cast<std::uint8_t>(~Bit(m)); }
  bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  bool Empty() const { return bits_ == 0; }
  std::uint8_t Bits() const { return bits_; }
  bool operator==(const TInfoSet&) const = default;

 private:
  static std::uint8_t Bit(E m) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(m)); }
  std::uint8_t bits_ = 0;
};

using TMotherBoardInfoSet = TInfoSet<TMotherBoardInfo>;
using TBIOSInfoSet = TInfoSet<TBIOSInfo>;
using TProcessorInfoSet = TInfoSet<TProcessorInfo>;
using TVolumeInfoSet = TInfoSet<TVolumeInfo>;

// Collects the machine's fingerprint text from the selected properties, the
// memory size and the processor description.
class THardwareId {
 public:
  // The sources must outlive the object; by default the machine's own.
  explicit THardwareId(bool generate, IHardwareSources* sources = nullptr);

  TMotherBoardInfoSet MotherBoardInfo() const { return FMotherBoardInfo; }
  void SetMotherBoardInfo(TMotherBoardInfoSet s) { FMotherBoardInfo = s; }
  TProcessorInfoSet ProcessorInfo() const { return FProcessorInfo; }
  void SetProcessorInfo(TProcessorInfoSet s) { FProcessorInfo = s; }
  TVolumeInfoSet VolumeInfo() const { return FVolumeInfo; }
  void SetVolumeInfo(TVolumeInfoSet s) { FVolumeInfo = s; }
  TBIOSInfoSet BIOSInfo() const { return FBIOSInfo; }
  void SetBIOSInfo(TBIOSInfoSet s) { FBIOSInfo = s; }

  // Rebuilds the list of fingerprint lines; raises when a source fails.
  void GenerateHardwareId();
  // The lines one after the other; empty before the first generation.
  std::string BufferStr() const;

 private:
  void CollectGroup(const std::string& className, std::initializer_list<const char*> names,
                    std::uint8_t selected, bool isPhysicalMedia);
  void AppendIfNotBlank(const std::string& text);

  IHardwareSources& sources_;
  TBIOSInfoSet FBIOSInfo;
  TProcessorInfoSet FProcessorInfo{TProcessorInfo::Pr_ProcessorId};
  TVolumeInfoSet FVolumeInfo{TVolumeInfo::Vl_SerialNumber};
  TMotherBoardInfoSet FMotherBoardInfo{TMotherBoardInfo::Mb_Product};
  std::optional<std::vector<std::string>> FBufferList;
};

// A property value as fingerprint text, passed through the ANSI code page
// (characters without an ANSI form become "?").
std::string PropertyValueText(const TPropertyValue& value);

// The fingerprint of this machine with the default selection.
std::string GetHardwareIdText();
std::string GetHardwareIdText(IHardwareSources& sources);

}  // namespace mi::analytics
