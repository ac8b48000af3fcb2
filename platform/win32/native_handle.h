#pragma once

#include <utility>

namespace mi::platform {

using TNativeHandle = void*;  // a HANDLE, without windows.h in every includer
// A started child: its process handle, owned from then on.
using TChildProcess = TNativeHandle;

// Closes a handle; both "no handle" values Win32 uses are ignored.
void CloseNativeHandle(TNativeHandle handle);
inline bool IsValidHandle(TNativeHandle handle) {
  return handle != nullptr && handle != reinterpret_cast<TNativeHandle>(static_cast<long long>(-1));
}

// Owns one handle and closes it once.
class TUniqueHandle {
 public:
  TUniqueHandle() = default;
  explicit TUniqueHandle(TNativeHandle handle) : handle_(handle) {}
  TUniqueHandle(TUniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  TUniqueHandle& operator=(TUniqueHandle&& other) noexcept {
    if (this != &other)
      Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  TUniqueHandle(const TUniqueHandle&) = delete;
  TUniqueHandle& operator=(const TUniqueHandle&) = delete;
  ~TUniqueHandle() { Reset(); }

  TNativeHandle Get() const { return handle_; }
  bool Valid() const { return IsValidHandle(handle_); }
  TNativeHandle Release() { return std::exchange(handle_, nullptr); }
  void Reset(TNativeHandle handle = nullptr) {
    if (Valid())
      CloseNativeHandle(handle_);
    handle_ = handle;
  }

 private:
  TNativeHandle handle_ = nullptr;
};

}  // namespace mi::platform
