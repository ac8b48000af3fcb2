#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/curl_handles.h"
#include "platform/result.h"

namespace mi::net {

// What one transfer asks for.
struct TTransferOptions {
  std::string url;           // http:// or https:// only
  bool post = false;
  std::string_view body;     // POST body, alive for the transfer
  bool secure = false;       // https: redirects may only stay https
  std::string user, password;
  // "" goes straight to the server; the choice is made before (proxy_config.h).
  std::string proxy;
  std::string proxyUser, proxyPassword;
  // No proxy credentials: the logged-on user's own are offered (Windows).
  bool proxyLogon = false;
  long deadlineMs = 0;           // the whole exchange; 0: none
  // A transfer slower than this for as long fails.
  long minimumBytesPerSecond = 1;
  long minimumSpeedSeconds = 40;
};

// Receives what the server sends, on the transferring thread.
class ITransferListener {
 public:
  virtual ~ITransferListener() = default;
  virtual void OnHeaderLine(std::string_view line) = 0;
  // A body chunk of the final reply; false stops the transfer.
  virtual bool OnBody(const char* data, std::size_t size) = 0;
};

// One HTTP exchange on its own easy and multi handle. Abort may be called
// from any thread while Perform runs: the blocked transfer ends at once.
class TCurlTransfer {
 public:
  // The size of a socket read, the side's own (net/<side>/curl_library.cpp).
  static const long kChunkSize;
  static constexpr long kTimeoutMs = 40000;

  TCurlTransfer();
  ~TCurlTransfer();
  TCurlTransfer(const TCurlTransfer&) = delete;
  TCurlTransfer& operator=(const TCurlTransfer&) = delete;

  bool IsOpen() const { return easy_ && multi_; }
  // Why the transfer is not open: libcurl could not be loaded, or its
  // handles not made.
  mi::platform::TStatus OpenStatus() const;
  // Runs the exchange; may run again on the same handles (credentials). A
  // failure carries libcurl's own text ("SSL certificate problem: ...") and
  // its CURLcode as the code; CURLE_ABORTED_BY_CALLBACK after Abort.
  mi::platform::TStatus Perform(const TTransferOptions& options, ITransferListener& listener);
  void Abort();
  bool Aborted() const { return aborted_.load(); }

  long ResponseCode() const;
  // The address of the last reply, after any redirects, and whether it was
  // asked for with POST.
  std::string EffectiveUrl() const;
  bool EffectiveMethodIsPost() const;
  // The proxy's answer to the tunnel request of an https address; 0 without one.
  long ConnectCode() const;
  std::int64_t ContentLength() const;  // -1 when missing

 private:
  CURLcode Run(const TTransferOptions& options, ITransferListener& listener);
  static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t n, void* self);
  static std::size_t WriteCallback(char* data, std::size_t size, std::size_t n, void* self);

  mi::platform::TStatus opened_;
  TCurlMulti multi_;
  TCurlEasy easy_;
  TCurlSlist headers_;
  ITransferListener* listener_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  std::atomic<bool> aborted_{false};
};

// The proxy a handle goes through ("" for none: the environment is not read
// behind our back), with the credentials it is offered when it asks: these,
// or with logon and none given the logged-on user's (proxy_sign_in.h).
void SetProxyOptions(CURL* handle, const std::string& proxy, const std::string& user,
                     const std::string& password, bool logon = false);

// The WinInet-numbered code for a failed transfer. redirectRefused: the
// secure request was redirected to a plain address.
std::int32_t WinInetCodeFor(CURLcode code, bool redirectRefused);

}  // namespace mi::net
