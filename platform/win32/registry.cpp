/*
 * Reads strings and numbers from the registry without ever writing to it. OpenKeyReadOnly turns a
 * root name and a path into a TRegistryKey that owns the open key, and its readers share
 * QueryValue and then check the type themselves. Every failure, a wrong type included, comes back
 * as nullopt with no error code.
 */
#include "platform/registry.h"

#include "platform/win32/windows_api.h"

#include <cstring>

#include "platform/win32/wide_text.h"

namespace mi::platform {

namespace {

// Names must match exactly; any other gives null, which OpenKeyReadOnly turns into nullopt.
HKEY Root(const std::string& name) {
  if (name == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  if (name == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  return nullptr;
}

// The value's type and bytes; nullopt when there is no such value.
std::optional<std::pair<DWORD, std::string>> QueryValue(HKEY key, std::string_view valueName) {
  const std::wstring name = Widen(valueName);
  // A first guess that spares most reads a size query: a 300-byte value answers ERROR_MORE_DATA
  // with size 300, and the second pass reads it. Four passes bound the loop if the value keeps
  // growing.
  std::string data(256, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(data.size());
    const LSTATUS rc = RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(data.data()), &size);
    if (rc == ERROR_SUCCESS) {
      data.resize(size);
      return std::make_pair(type, std::move(data));
    }
    // The value grew between the size query and the read: ask again.
    if (rc != ERROR_MORE_DATA) return std::nullopt;
    data.resize(size);
  }
  return std::nullopt;
}

}  // namespace

// The open key, closed with the object.
struct TRegistryKey::TKey {
  HKEY key;
  explicit TKey(HKEY opened) : key(opened) {}
  TKey(const TKey&) = delete;
  TKey& operator=(const TKey&) = delete;
  ~TKey() { RegCloseKey(key); }
};

TRegistryKey::TRegistryKey(std::unique_ptr<TKey> key) : key_(std::move(key)) {}
// Defined here because destroying the unique_ptr needs the complete TKey. A moved-from key holds
// none and must not be read.
TRegistryKey::~TRegistryKey() = default;
TRegistryKey::TRegistryKey(TRegistryKey&&) noexcept = default;
TRegistryKey& TRegistryKey::operator=(TRegistryKey&&) noexcept = default;

std::optional<std::string> TRegistryKey::ReadString(std::string_view valueName) const {
  const auto value = QueryValue(key_->key, valueName);
  // REG_EXPAND_SZ text is returned as stored, its %variables% not expanded.
  if (!value || (value->first != REG_SZ && value->first != REG_EXPAND_SZ)) return std::nullopt;
  // The stored text need not end in NUL, nor stop at the first one.
  std::wstring_view text(reinterpret_cast<const wchar_t*>(value->second.data()),
                         value->second.size() / sizeof(wchar_t));
  // With no NUL, find gives npos and the whole text is kept.
  text = text.substr(0, text.find(L'\0'));
  return Narrow(text);
}

std::optional<std::uint32_t> TRegistryKey::ReadDword(std::string_view valueName) const {
  const auto value = QueryValue(key_->key, valueName);
  if (!value || value->first != REG_DWORD || value->second.size() != sizeof(DWORD)) return std::nullopt;
  DWORD number = 0;
  std::memcpy(&number, value->second.data(), sizeof number);
  return number;
}

std::string RegistryFolder() { return "HKEY_LOCAL_MACHINE"; }

std::optional<TRegistryKey> OpenKeyReadOnly(const std::string& folder, std::string_view keyPath) {
  const HKEY root = Root(folder);
  if (!root) return std::nullopt;
  HKEY key = nullptr;
  // The 32-bit view is asked for explicitly, so 32-bit and 64-bit builds read the same keys.
  if (RegOpenKeyExW(root, Widen(keyPath).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
    return std::nullopt;
  return TRegistryKey(std::make_unique<TRegistryKey::TKey>(key));
}

}  // namespace mi::platform
