#include "net/download_target.h"

#include "platform/win32/windows_api.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::net {

namespace {

// CREATE_NEW: never a file or link that is there already. Nobody else may
// open it while it is written.
mi::platform::TResult<mi::platform::TUniqueHandle> CreateTargetFile(const std::wstring& path,
                                                                     const std::string& shown) {
  mi::platform::TUniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.Valid()) return mi::platform::Win32Error("The file " + shown + " could not be created", ::GetLastError());
  return file;
}

}  // namespace

mi::platform::TResult<TFileSink*> TFileTarget::Restart() {
  Close();
  // What an earlier attempt left is removed (a link itself, not its
  // target). When removing fails, creating fails below and says why.
  const std::wstring path = mi::platform::Widen(path_);
  ::DeleteFileW(path.c_str());
  auto file = CreateTargetFile(path, path_);
  if (!file) return file.Error();
  file_ = std::move(*file);
  return &sink_.emplace(file_.Get());
}

void TFileTarget::Discard() {
  Close();
  ::DeleteFileW(mi::platform::Widen(path_).c_str());
}

}  // namespace mi::net
