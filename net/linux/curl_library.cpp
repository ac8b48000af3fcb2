/*
 * Loads libcurl at run time and hands out its functions as one table. Open binds the functions,
 * starts the library and records table and status together; OpenCurl and Curl each return one half
 * of that result. OpenCurl has to be checked before calling through Curl, because the table is
 * returned even when loading failed.
 */
#include "net/curl_library.h"

#include <string>

#include "net/curl_transfer.h"
#include "platform/linux/loaded_library.h"

namespace mi::net {

namespace {

constexpr const char* kCurlLibrary = "libcurl.so.4";

struct TOpenedCurl {
  TCurlApi api;
  platform::TStatus status;
};

TOpenedCurl Open() {
  TOpenedCurl opened;
  auto library = platform::TLoadedLibrary::Open(kCurlLibrary, "libcurl", CURLE_FAILED_INIT);
  if (!library) {
    opened.status = library.ToStatus();
    return opened;
  }
  TCurlApi& a = opened.api;
  library->Bind("curl_global_init", a.global_init);
  library->Bind("curl_easy_init", a.easy_init);
  library->Bind("curl_easy_cleanup", a.easy_cleanup);
  library->Bind("curl_easy_reset", a.easy_reset);
  library->Bind("curl_easy_setopt", a.easy_setopt);
  library->Bind("curl_easy_getinfo", a.easy_getinfo);
  library->Bind("curl_easy_perform", a.easy_perform);
  library->Bind("curl_easy_strerror", a.easy_strerror);
  library->Bind("curl_multi_init", a.multi_init);
  library->Bind("curl_multi_cleanup", a.multi_cleanup);
  library->Bind("curl_multi_add_handle", a.multi_add_handle);
  library->Bind("curl_multi_remove_handle", a.multi_remove_handle);
  library->Bind("curl_multi_perform", a.multi_perform);
  library->Bind("curl_multi_poll", a.multi_poll);
  library->Bind("curl_multi_wakeup", a.multi_wakeup);
  library->Bind("curl_multi_info_read", a.multi_info_read);
  library->Bind("curl_slist_append", a.slist_append);
  library->Bind("curl_slist_free_all", a.slist_free_all);
  // One check covers all the binds above and comes before the first call through the table, so a
  // library without, say, curl_multi_poll is refused here and not in the middle of a transfer.
  if (const std::string& missing = library->FirstMissing(); !missing.empty()) {
    opened.status = platform::TError{"libcurl is too old: it lacks " + missing, CURLE_FAILED_INIT};
    return opened;
  }
  if (const CURLcode code = a.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    opened.status = platform::TError{
        std::string("libcurl could not start: ") + a.easy_strerror(code), static_cast<int>(code)};
  }
  return opened;
}

const TOpenedCurl& Opened() {
  // A local static is initialised once even when several threads arrive together, so
  // curl_global_init runs once. A failure is kept too: later calls get the same status without
  // another attempt.
  static const TOpenedCurl opened = Open();
  return opened;
}

}  // namespace

platform::TStatus OpenCurl() {
  return Opened().status;
}

const TCurlApi& Curl() {
  return Opened().api;
}

const long TCurlTransfer::kChunkSize = 16384;

}  // namespace mi::net
