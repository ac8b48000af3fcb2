#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace mi::test {

// A fresh folder below the user's temporary folder, removed with everything
// in it: the Windows tests' scratch space.
class TWin32ScratchDir {
 public:
  explicit TWin32ScratchDir(const std::string& tag) {
    std::random_device entropy;
    path_ = (std::filesystem::temp_directory_path() / ("mi-test-" + tag + "-" + std::to_string(entropy())))
                .string();
    std::filesystem::create_directory(path_);
  }
  ~TWin32ScratchDir() {
    std::error_code ignored;  // best effort: a leftover folder fails nothing
    std::filesystem::remove_all(path_, ignored);
  }
  TWin32ScratchDir(const TWin32ScratchDir&) = delete;
  TWin32ScratchDir& operator=(const TWin32ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

}  // namespace mi::test
