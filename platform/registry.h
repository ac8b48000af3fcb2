#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reg_file.h"
#include "platform/result.h"

namespace mi::platform {

// An opened key of the HKEY_LOCAL_MACHINE view: its string values, gathered
// when it was opened.
class TRegistryKey {
 public:
  explicit TRegistryKey(std::vector<TRegValue> values) : values_(std::move(values)) {}

  // The value's text; names compare without regard to letter case, "" is the
  // default value. nullopt when the key has no such string value.
  std::optional<std::string> ReadString(std::string_view valueName) const;

 private:
  std::vector<TRegValue> values_;
};

// The build's registry folder with "~/" expanded.
std::string RegistryFolder();

// Opens keyPath (relative to HKEY_LOCAL_MACHINE, compared without regard to
// letter case) in the view made of every "*.reg" file in folder, read in name
// order, a later file's value replacing an earlier one. A key exists when a
// file has its section or a section below it. nullopt when it does not, or the
// folder cannot be read.
std::optional<TRegistryKey> OpenKeyReadOnly(const std::string& folder, std::string_view keyPath);

// Writes a .reg file at path with one section, replacing any file there in
// one step (a temporary file beside it, then a rename); creates the missing
// folders.
TStatus WriteRegFile(const std::string& path, std::string_view keyPath,
                         const std::vector<TRegValue>& values);

}  // namespace mi::platform
