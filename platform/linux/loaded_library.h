#pragma once

#include <dlfcn.h>
#include <string>

#include "platform/result.h"

namespace mi::platform {

// A shared library the program opens when it first needs it, not the loader
// as it starts, and never closes: what it hands out lives until the end.
// Its entry points are bound by name; a missing one is remembered (the
// first only), so the caller can refuse a library too old for it.
class TLoadedLibrary {
 public:
  // "<label> could not be loaded: <the loader's text>", with code, on failure.
  static TResult<TLoadedLibrary> Open(const char* soname, const std::string& label, int code = 0) {
    if (void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL))
      return TLoadedLibrary(handle);
    const char* why = ::dlerror();
    return TError{label + " could not be loaded: " + (why ? why : soname), code};
  }

  template <class F>
  void Bind(const char* name, F& entry) {
    entry = reinterpret_cast<F>(::dlsym(handle_, name));
    if (!entry && missing_.empty())
      missing_ = name;
  }
  // The first entry point Bind did not find; empty when all were there.
  const std::string& FirstMissing() const { return missing_; }

  // An entry point's address by name, null when the library lacks it; from
  // any thread, as nothing is remembered.
  void* Address(const char* name) const { return ::dlsym(handle_, name); }

 private:
  explicit TLoadedLibrary(void* handle) : handle_(handle) {}

  void* handle_;
  std::string missing_;
};

}  // namespace mi::platform
