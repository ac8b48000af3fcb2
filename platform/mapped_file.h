#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/native_handle.h"

namespace mi::platform {

// A regular file mapped read-only through the one handle it was opened with
// (no link followed), so what is read is that file's bytes. On Windows
// nobody may write, delete or rename the file while it is mapped.
class TMappedFile {
 public:
  static TResult<TMappedFile> Open(const std::string& path);
  // The program file this process runs, whatever became of its path.
  static TResult<TMappedFile> OpenRunningProgram();

  TMappedFile(TMappedFile&& other) noexcept;
  TMappedFile& operator=(TMappedFile&&) = delete;
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  ~TMappedFile();

  std::string_view Bytes() const { return {static_cast<const char*>(data_), size_}; }
  TNativeHandle Handle() const { return handle_.Get(); }

 private:
  TMappedFile() = default;
  // path: what the errors call the file.
  static TResult<TMappedFile> Map(TUniqueHandle file, const std::string& path);

  TUniqueHandle handle_;
  void* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace mi::platform
