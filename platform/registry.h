#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mi::platform {

// An opened key of the HKEY_LOCAL_MACHINE view: on Linux its string values,
// gathered when it was opened; on Windows the open key itself, read when
// asked.
class TRegistryKey {
 public:
  // The system's side of the key (platform/<side>/registry.cpp).
  struct TKey;
  explicit TRegistryKey(std::unique_ptr<TKey> key);
  ~TRegistryKey();
  TRegistryKey(TRegistryKey&&) noexcept;
  TRegistryKey& operator=(TRegistryKey&&) noexcept;

  // The value's text; names compare without regard to letter case, "" is the
  // default value. nullopt when the key has no such string value.
  std::optional<std::string> ReadString(std::string_view valueName) const;

  // A REG_DWORD value; nullopt when the key has no such value. Linux's view
  // is made of string values only, so there it never has one.
  std::optional<std::uint32_t> ReadDword(std::string_view valueName) const;

 private:
  std::unique_ptr<TKey> key_;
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

}  // namespace mi::platform
