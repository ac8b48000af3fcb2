#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace mi::test {

// A fresh folder below /tmp (Windows: the user's temporary folder), removed
// with everything in it.
class TScratchDir {
 public:
  explicit TScratchDir(const std::string& tag = "unit") {
#ifdef _WIN32
    std::error_code error;
    const auto temp = std::filesystem::temp_directory_path(error);
    std::random_device random;
    for (int tries = 0; tries < 10 && path_.empty() && !error; ++tries) {
      const auto made = temp / ("mi-test-" + tag + "-" + std::to_string(random()));
      if (std::filesystem::create_directory(made, error)) path_ = made.generic_string();
    }
#else
    std::string pattern = "/tmp/mi-test-" + tag + "-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
#endif
  }
  ~TScratchDir() {
    std::error_code ignored;  // best effort: a leftover folder fails nothing
    std::filesystem::remove_all(path_, ignored);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace mi::test
