#include "platform/registry.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "mi/build_settings.h"
#include "platform/atomic_file.h"
#include "platform/home_path.h"
#include "platform/linux/reg_file.h"
#include "platform/linux/unique_fd.h"

namespace mi::platform {

namespace {

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && RegNamesEqual(s.substr(s.size() - suffix.size()), suffix);
}

// The section is the key itself, or a key below it, which implies the key.
bool SectionImpliesKey(std::string_view section, std::string_view key) {
  if (key.empty())
    return true;
  if (section.size() < key.size() || !RegNamesEqual(section.substr(0, key.size()), key))
    return false;
  return section.size() == key.size() || section[key.size()] == '\\';
}

// Registry exports are small; anything larger is not one of ours.
constexpr size_t kMaxRegFileBytes = 1 << 20;

// Only a regular file that is not a link, read without blocking (a FIFO or a
// device left there would otherwise hold the caller) and up to the cap.
std::optional<std::string> ReadRegularFile(int folderFd, const std::string& name) {
  TUniqueFd fd(
      ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  if (static_cast<unsigned long long>(st.st_size) > kMaxRegFileBytes)
    return std::nullopt;
  std::string bytes;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::nullopt;
    if (n == 0)
      break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > kMaxRegFileBytes)
      return std::nullopt;  // grew while read
  }
  return bytes;
}

std::vector<std::string> RegFileNames(int folderFd) {
  std::vector<std::string> names;
  int listFd = ::dup(folderFd);
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!dir) {
    if (listFd >= 0)
      ::close(listFd);
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (EndsWithNoCase(name, ".reg") && name.front() != '.')
      names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

struct TRegistryKey::TKey {
  std::vector<TRegValue> values;
};

TRegistryKey::TRegistryKey(std::unique_ptr<TKey> key) : key_(std::move(key)) {}
TRegistryKey::~TRegistryKey() = default;
TRegistryKey::TRegistryKey(TRegistryKey&&) noexcept = default;
TRegistryKey& TRegistryKey::operator=(TRegistryKey&&) noexcept = default;

std::optional<std::uint32_t> TRegistryKey::ReadDword(std::string_view) const { return std::nullopt; }

std::optional<std::string> TRegistryKey::ReadString(std::string_view valueName) const {
  // The last one wins, as it does when the files are imported in turn.
  for (auto it = key_->values.rbegin(); it != key_->values.rend(); ++it) {
    if (RegNamesEqual(it->first, valueName))
      return it->second;
  }
  return std::nullopt;
}

std::string RegistryFolder() {
  return ExpandHomePath(settings::kRegistryDir);
}

std::optional<TRegistryKey> OpenKeyReadOnly(const std::string& folder, std::string_view keyPath) {
  while (!keyPath.empty() && keyPath.back() == '\\')
    keyPath.remove_suffix(1);
  bool found = false;
  std::vector<TRegValue> values;
  TUniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.Valid())
    return std::nullopt;
  for (const auto& name : RegFileNames(folderFd.Get())) {
    auto bytes = ReadRegularFile(folderFd.Get(), name);
    if (!bytes)
      continue;  // unreadable files are not part of the view
    for (auto& section : ParseRegFile(*bytes)) {
      if (!SectionImpliesKey(section.path, keyPath))
        continue;
      found = true;
      if (section.path.size() != keyPath.size())
        continue;
      for (auto& value : section.values)
        values.push_back(std::move(value));
    }
  }
  if (!found)
    return std::nullopt;
  return TRegistryKey(std::make_unique<TRegistryKey::TKey>(TRegistryKey::TKey{std::move(values)}));
}


}  // namespace mi::platform
