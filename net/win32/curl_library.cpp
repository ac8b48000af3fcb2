#include "net/curl_library.h"

#include <string>

#include "net/curl_transfer.h"

namespace mi::net {

namespace {

// libcurl is linked in: its entry points are its own functions, and only
// the global start can fail.
struct TLinkedCurl {
  TCurlApi api;
  platform::TStatus status;
};

TLinkedCurl Start() {
  TLinkedCurl linked;
  TCurlApi& a = linked.api;
  a.global_init = &::curl_global_init;
  a.easy_init = &::curl_easy_init;
  a.easy_cleanup = &::curl_easy_cleanup;
  a.easy_reset = &::curl_easy_reset;
  a.easy_setopt = &::curl_easy_setopt;
  a.easy_getinfo = &::curl_easy_getinfo;
  a.easy_perform = &::curl_easy_perform;
  a.easy_strerror = &::curl_easy_strerror;
  a.multi_init = &::curl_multi_init;
  a.multi_cleanup = &::curl_multi_cleanup;
  a.multi_add_handle = &::curl_multi_add_handle;
  a.multi_remove_handle = &::curl_multi_remove_handle;
  a.multi_perform = &::curl_multi_perform;
  a.multi_poll = &::curl_multi_poll;
  a.multi_wakeup = &::curl_multi_wakeup;
  a.multi_info_read = &::curl_multi_info_read;
  a.slist_append = &::curl_slist_append;
  a.slist_free_all = &::curl_slist_free_all;
  if (const CURLcode code = a.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    linked.status =
        platform::TError{std::string("libcurl could not start: ") + a.easy_strerror(code), static_cast<int>(code)};
  }
  return linked;
}

const TLinkedCurl& Linked() {
  static const TLinkedCurl linked = Start();
  return linked;
}

}  // namespace

platform::TStatus OpenCurl() { return Linked().status; }

const TCurlApi& Curl() { return Linked().api; }

// Each read of the socket is a trip through the system (under wine, to its
// server): 16 KiB reads held a loopback download to a tenth of curl's
// speed; 1 MiB did better than 512 KiB in six rounds of seven.
const long TCurlTransfer::kChunkSize = 1024 * 1024;

}  // namespace mi::net
