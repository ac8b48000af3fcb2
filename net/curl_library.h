#pragma once

#include <curl/curl.h>

#include "platform/result.h"

namespace mi::net {

// The libcurl entry points the transport uses. The program opens libcurl with
// its first transfer, on that transfer's thread, not as it starts: libcurl's
// dependency tree (TLS, LDAP, SSH, Kerberos, IDN) took a fifth of the time to
// the wizard's first window.
struct TCurlApi {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_reset) easy_reset = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// Opens and globally initialises libcurl once per process; every later call
// gives the first one's answer. Safe from any thread.
platform::TStatus OpenCurl();

// The entry points; only after OpenCurl() succeeded.
const TCurlApi& Curl();

}  // namespace mi::net
