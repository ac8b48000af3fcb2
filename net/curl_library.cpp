/*
 * Loads libcurl at run time and fills a table of function pointers for callers to go through. The
 * first call to OpenCurl or Curl runs Open once: load the library, look up the entry points, then
 * initialise libcurl globally. Status and table are kept together for the life of the process, so
 * a failure is final and is not tried again.
 */
#include "net/curl_library.h"

#include <dlfcn.h>

#include <string>

namespace mi::net {

namespace {

constexpr const char* kCurlLibrary = "libcurl.so.4";

struct TOpenedCurl {
  TCurlApi api;
  platform::TStatus status;
};

// A missing entry point is named in `missing` (the first one only).
template <class F>
void Bind(void* library, const char* name, F& entry, std::string& missing) {
  // F is deduced from the table's field, which takes its type from curl.h's own declaration, so
  // the cast gives the pointer the matching signature.
  entry = reinterpret_cast<F>(::dlsym(library, name));
  if (!entry && missing.empty()) missing = name;
}

TOpenedCurl Open() {
  TOpenedCurl opened;
  // Never closed: handles and libcurl's global state live until the process ends.
  void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror clears its message as it returns it, so it is read once and kept.
    const char* why = ::dlerror();
    opened.status = platform::TError{std::string("libcurl could not be loaded: ") + (why ? why : kCurlLibrary),
                                     CURLE_FAILED_INIT};
    return opened;
  }
  TCurlApi& a = opened.api;
  std::string missing;
  Bind(library, "curl_global_init", a.global_init, missing);
  Bind(library, "curl_easy_init", a.easy_init, missing);
  Bind(library, "curl_easy_cleanup", a.easy_cleanup, missing);
  Bind(library, "curl_easy_reset", a.easy_reset, missing);
  Bind(library, "curl_easy_setopt", a.easy_setopt, missing);
  Bind(library, "curl_easy_getinfo", a.easy_getinfo, missing);
  Bind(library, "curl_easy_perform", a.easy_perform, missing);
  Bind(library, "curl_easy_strerror", a.easy_strerror, missing);
  Bind(library, "curl_multi_init", a.multi_init, missing);
  Bind(library, "curl_multi_cleanup", a.multi_cleanup, missing);
  Bind(library, "curl_multi_add_handle", a.multi_add_handle, missing);
  Bind(library, "curl_multi_remove_handle", a.multi_remove_handle, missing);
  Bind(library, "curl_multi_perform", a.multi_perform, missing);
  Bind(library, "curl_multi_poll", a.multi_poll, missing);
  Bind(library, "curl_multi_wakeup", a.multi_wakeup, missing);
  Bind(library, "curl_multi_info_read", a.multi_info_read, missing);
  Bind(library, "curl_slist_append", a.slist_append, missing);
  Bind(library, "curl_slist_free_all", a.slist_free_all, missing);
  // Checked before the first call through the table: global_init itself may be among the null
  // entries.
  if (!missing.empty()) {
    opened.status = platform::TError{std::string("libcurl is too old: it lacks ") + missing, CURLE_FAILED_INIT};
    return opened;
  }
  if (const CURLcode code = a.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    opened.status =
        platform::TError{std::string("libcurl could not start: ") + a.easy_strerror(code), static_cast<int>(code)};
  }
  return opened;
}

const TOpenedCurl& Opened() {
  // C++ runs this initialiser once; threads that arrive meanwhile wait for it, so global_init is
  // not entered twice from here.
  static const TOpenedCurl opened = Open();
  return opened;
}

}  // namespace

platform::TStatus OpenCurl() { return Opened().status; }

const TCurlApi& Curl() { return Opened().api; }

}  // namespace mi::net
