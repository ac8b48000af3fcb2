/*
 * Turns selected hardware properties into one fingerprint text. GenerateHardwareId queries the
 * sources group by group, converts each chosen property with PropertyValueText and gathers the
 * non-blank ones as lines, then adds memory size and processor identifier; BufferStr joins the
 * lines. The text is hashed into the hardware id elsewhere, so a change to order, formatting or
 * default selection gives machines a different id.
 */
#include "analytics/hardware_id.h"

#include <cstdio>
#include <type_traits>

#include "net/url.h"
#include "platform/ansi_code_page.h"

namespace mi::analytics {

namespace {

// The platform's ordinary text form of a floating-point value.
std::string FloatText(double v) {
  char text[32];
  // Fifteen significant digits without trailing zeros: 0.1 gives "0.1" and 1e20 gives "1E+20". The
  // longest results, with sign, point and a three-digit exponent, stay well under 32 characters.
  std::snprintf(text, sizeof text, "%.15G", v);
  return text;
}

std::string ScalarText(const TPropertyElement& e, bool inArray) {
  return std::visit(
      [inArray](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
          // An array of bytes is read as characters, a lone byte as a number.
          if (inArray) return platform::AnsiToUtf8(std::string(1, static_cast<char>(v)));
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, double>) {
          return FloatText(v);
        } else {
          return std::to_string(v);
        }
      },
      e);
}

}  // namespace

std::string PropertyValueText(const TPropertyValue& value) {
  std::string text = std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "";
        } else if constexpr (std::is_same_v<T, TPropertyArray>) {
          // Elements "a" and "b" give "[a|b]". An empty array gives "[]", which is not blank and
          // so still makes a line.
          std::string joined = "[";
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (i > 0) joined += "|";
            joined += ScalarText(v[i], true);
          }
          return joined + "]";
        } else {
          return ScalarText(v, false);
        }
      },
      value);
  return platform::AnsiToUtf8(platform::Utf8ToAnsi(text));
}

THardwareId::THardwareId(bool generate, IHardwareSources* sources)
    : sources_(sources ? *sources : MachineHardwareSources()) {
  // The field initialisers have run by now, so this uses the default selection. To use another,
  // pass false, call the setters, then generate.
  if (generate) GenerateHardwareId();
}

void THardwareId::AppendIfNotBlank(const std::string& text) {
  // Only the test trims: the line keeps its blanks.
  if (!net::TrimBlanks(text).empty()) FBufferList->push_back(text);
}

void THardwareId::CollectGroup(const std::string& className, std::initializer_list<const char*> names,
                               std::uint8_t selected, bool isPhysicalMedia) {
  // Leaving before the query means that a group with nothing selected cannot raise; by default
  // this is so for the BIOS group.
  if (selected == 0) return;
  const std::vector<TManagementObject> objects = sources_.Query(className);
  for (const TManagementObject& object : objects) {
    unsigned ordinal = 0;
    for (const char* name : names) {
      // Bit n picks the nth name, so each list of names must follow its enum's order.
      // Pr_ProcessorId has ordinal 3, hence bit value 8 and the fourth processor name.
      if (selected & (1u << ordinal++)) {
        const auto found = object.find(name);
        std::string text = found == object.end() ? "" : PropertyValueText(found->second);
        // A disk without a serial stands in with the system volume's.
        if (isPhysicalMedia && std::string_view(name) == "SerialNumber" && net::TrimBlanks(text).empty())
          text = sources_.SystemVolumeSerial();
        AppendIfNotBlank(text);
      }
    }
  }
}

void THardwareId::GenerateHardwareId() {
  if (FBufferList) {
    FBufferList->clear();
  } else {
    FBufferList.emplace();
  }
  CollectGroup("Win32_BaseBoard", {"SerialNumber", "Manufacturer", "Product", "Model"},
               FMotherBoardInfo.Bits(), false);
  CollectGroup("Win32_BIOS",
               {"BIOSVersion", "BuildNumber", "Description", "Manufacturer", "Name", "SerialNumber", "Version"},
               FBIOSInfo.Bits(), false);
  CollectGroup("Win32_Processor", {"Description", "Manufacturer", "Name", "ProcessorId", "UniqueId"},
               FProcessorInfo.Bits(), false);
  CollectGroup("Win32_PhysicalMedia", {"Name", "Manufacturer", "Model", "SKU", "SerialNumber", "Version"},
               FVolumeInfo.Bits(), true);
  // Whole mebibytes: the 32-bit ceiling of 4294967295 bytes gives "4095".
  FBufferList->push_back(std::to_string(sources_.MemoryStatusTotalPhys() >> 20));
  FBufferList->push_back(PropertyValueText(sources_.ProcessorIdentifier().value_or("")));
}

std::string THardwareId::BufferStr() const {
  if (!FBufferList) return "";
  std::string joined;
  for (const std::string& line : *FBufferList) joined += line + "\r\n";
  // Every CR LF pair goes, a pair inside a value as well.
  std::string out;
  out.reserve(joined.size());
  for (std::size_t i = 0; i < joined.size(); ++i) {
    // A single pass: CR CR LF LF loses its middle pair, and the CR and LF that then meet stay in
    // the text.
    if (joined[i] == '\r' && i + 1 < joined.size() && joined[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += joined[i];
  }
  return out;
}

std::string GetHardwareIdText(IHardwareSources& sources) {
  THardwareId id(false, &sources);
  id.GenerateHardwareId();
  return id.BufferStr();
}

std::string GetHardwareIdText() { return GetHardwareIdText(MachineHardwareSources()); }

}  // namespace mi::analytics
