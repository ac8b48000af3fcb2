#include "diag/version_text.h"

#include "platform/win32/windows_api.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "diag/version_record.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/system_library.h"

namespace mi::diag {

namespace {

// The fixed record inside a VS_VERSIONINFO block: it follows the block's
// header and key, on a 4-byte boundary, and starts with its signature.
std::optional<TFixedFileInfo> FixedInfoOf(std::string_view block) {
  for (std::size_t at = 0; at + TFixedFileInfo::kSize <= block.size() && at < 64; at += 4) {
    std::uint32_t word[4];
    std::memcpy(word, block.data() + at, sizeof word);
    if (word[0] != TFixedFileInfo::kSignature) continue;
    TFixedFileInfo info;
    info.fileVersionMS = word[2];
    info.fileVersionLS = word[3];
    return info;
  }
  return std::nullopt;
}

// The running program's own record, from its loaded image: its file may have
// been renamed by an update by now.
std::optional<TFixedFileInfo> OwnRecord() {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));  // RT_VERSION
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return std::nullopt;
  return FixedInfoOf(std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found)));
}

std::optional<TFixedFileInfo> FileRecord(const std::wstring& path) {
  // version.dll is no known DLL: the loader would take one from the
  // program's folder first.
  static const platform::TSystemLibrary version(L"version.dll");
  const auto sizeOf = version.Function<DWORD WINAPI(LPCWSTR, LPDWORD)>("GetFileVersionInfoSizeW");
  const auto infoOf = version.Function<BOOL WINAPI(LPCWSTR, DWORD, DWORD, LPVOID)>("GetFileVersionInfoW");
  const auto query = version.Function<BOOL WINAPI(LPCVOID, LPCWSTR, LPVOID*, PUINT)>("VerQueryValueW");
  if (!sizeOf || !infoOf || !query) return std::nullopt;
  DWORD ignored = 0;
  const DWORD size = sizeOf(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<char> block(size);
  if (!infoOf(path.c_str(), 0, size, block.data())) return std::nullopt;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!query(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
      length < sizeof *fixed || fixed->dwSignature != TFixedFileInfo::kSignature)
    return std::nullopt;
  TFixedFileInfo info;
  info.fileVersionMS = fixed->dwFileVersionMS;
  info.fileVersionLS = fixed->dwFileVersionLS;
  return info;
}

}  // namespace

std::string GetFileVersionText(const std::string& path, bool longForm) {
  std::optional<TFixedFileInfo> record;
  if (path.empty()) {
    record = OwnRecord();
  } else {
    const std::wstring wide = platform::Widen(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return "File not found: " + path;
    record = FileRecord(wide);
  }
  if (!record) return "";
  return VersionText(*record, longForm);
}

}  // namespace mi::diag
