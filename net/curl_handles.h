#pragma once

#include <curl/curl.h>

#include <memory>

namespace mi::net {

struct TCurlEasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct TCurlMultiDeleter {
  void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct TCurlSlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

using TCurlEasy = std::unique_ptr<CURL, TCurlEasyDeleter>;
using TCurlMulti = std::unique_ptr<CURLM, TCurlMultiDeleter>;
using TCurlSlist = std::unique_ptr<curl_slist, TCurlSlistDeleter>;

// Once per process, before the first handle.
void EnsureCurlGlobalInit();

}  // namespace mi::net
