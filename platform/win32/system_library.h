#pragma once

#include <string>

namespace mi::platform {

// A system DLL loaded from System32 alone: never from the program's folder,
// where a user's Downloads may hold a planted DLL of the same name, nor from
// the current folder or PATH.
class TSystemLibrary {
 public:
  explicit TSystemLibrary(const wchar_t* fileName);
  ~TSystemLibrary();
  TSystemLibrary(const TSystemLibrary&) = delete;
  TSystemLibrary& operator=(const TSystemLibrary&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  // The exported function, typed by the caller; null when missing or not loaded.
  template <class F>
  F* Function(const char* name) const {
    return reinterpret_cast<F*>(Symbol(name));
  }

 private:
  void (*Symbol(const char* name) const)();
  void* module_ = nullptr;  // an HMODULE
};

}  // namespace mi::platform
