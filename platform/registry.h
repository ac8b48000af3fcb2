#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/reg_file.h"
#include "platform/result.h"

namespace mi::platform {

// An opened key of the HKEY_LOCAL_MACHINE view. On Linux its string values,
// gathered when it was opened; on Windows the open key itself, read when asked.
class TRegistryKey {
 public:
#ifdef _WIN32
  // Takes an opened HKEY and closes it with the object.
  explicit TRegistryKey(void* key) : key_(key) {}
#else
  explicit TRegistryKey(std::vector<TRegValue> values) : values_(std::move(values)) {}
#endif

  // The value's text; names compare without regard to letter case, "" is the
  // default value. nullopt when the key has no such string value.
  std::optional<std::string> ReadString(std::string_view valueName) const;

#ifdef _WIN32
  // A REG_DWORD value; nullopt when the key has no such value.
  std::optional<std::uint32_t> ReadDword(std::string_view valueName) const;
#endif

 private:
#ifdef _WIN32
  struct TKeyClose {
    void operator()(void* key) const;
  };
  std::unique_ptr<void, TKeyClose> key_;
#else
  std::vector<TRegValue> values_;
#endif
};

// Where the installed applications' keys are read from: on Linux the
// build's registry folder with "~/" expanded; on Windows "HKEY_LOCAL_MACHINE".
std::string RegistryFolder();

// Linux: opens keyPath (relative to HKEY_LOCAL_MACHINE, compared without
// regard to letter case) in the view made of every "*.reg" file in folder,
// read in name order, a later file's value replacing an earlier one. A key
// exists when a file has its section or a section below it. nullopt when it
// does not, or the folder cannot be read.
// Windows: folder names the root of the system's registry ("HKEY_LOCAL_MACHINE"
// or "HKEY_CURRENT_USER"); the key is opened for reading in the view a 32-bit
// program sees, which is where a 32-bit setup writes its uninstall entry.
// nullopt when the root is unknown or the key cannot be opened.
std::optional<TRegistryKey> OpenKeyReadOnly(const std::string& folder, std::string_view keyPath);

#ifndef _WIN32
// Writes a .reg file at path with one section, replacing any file there in
// one step (a temporary file beside it, then a rename); creates the missing
// folders.
TStatus WriteRegFile(const std::string& path, std::string_view keyPath,
                         const std::vector<TRegValue>& values);
#endif

}  // namespace mi::platform
