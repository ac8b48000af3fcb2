#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace mi::test {

// A fresh folder under the temporary folder, removed with everything in it.
class TScratchFolder {
 public:
  explicit TScratchFolder(const std::string& tag) {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("mi-test-" + tag + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TScratchFolder() {
    std::error_code ignored;  // best effort: a leftover folder fails nothing
    std::filesystem::remove_all(path_, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace mi::test
