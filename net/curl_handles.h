/*
 * Frees libcurl handles and header lists through the entry points in Curl()'s table; unique_ptr
 * skips the deleter for null, so empty holders never touch the table.
 */
#pragma once

#include "net/curl_library.h"

#include <memory>

namespace mi::net {

struct TCurlEasyDeleter {
  void operator()(CURL* h) const { Curl().easy_cleanup(h); }
};
struct TCurlMultiDeleter {
  void operator()(CURLM* h) const { Curl().multi_cleanup(h); }
};
struct TCurlSlistDeleter {
  void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};

using TCurlEasy = std::unique_ptr<CURL, TCurlEasyDeleter>;
using TCurlMulti = std::unique_ptr<CURLM, TCurlMultiDeleter>;
using TCurlSlist = std::unique_ptr<curl_slist, TCurlSlistDeleter>;

}  // namespace mi::net
