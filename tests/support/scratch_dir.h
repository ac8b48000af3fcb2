#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mi::test {

// A fresh folder below /tmp, removed with everything in it.
class TScratchDir {
 public:
  explicit TScratchDir(const std::string& tag = "unit") {
    std::string pattern = "/tmp/mi-test-" + tag + "-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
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
