#include "analytics/send_thread.h"

#include <thread>

#include "analytics/debug_trace.h"
#include "net/credentials_store.h"
#include "net/curl_transfer.h"
#include "net/proxy_config.h"
#include "platform/background_thread.h"

namespace mi::analytics {

namespace {
// The reply is kept, never read; a larger one is cut rather than buffered.
constexpr std::size_t kMaxKeptReply = 64 * 1024;
// The rendered address keeps DEL (code 127) as it is, but no request line
// may carry a control character and the HTTP client refuses the address: a
// hit holding one would fail every attempt. It is escaped for the wire only.
std::string RequestTarget(const std::string& address) {
  std::string target;
  target.reserve(address.size());
  for (char c : address) {
    if (c == '\x7F')
      target += "%7F";
    else
      target += c;
  }
  return target;
}

}  // namespace

TSendThread::TSendThread(TSendTimings timings) : timings_(timings) { Start(); }

TSendThread::~TSendThread() { StopAndWait(); }

void TSendThread::AddHitBuilder(std::unique_ptr<THitBuilder> hit) {
  {
    std::lock_guard lock(FQueueCS);
    FQueue.push_back(std::move(hit));
  }
  queueChanged_.notify_one();
}

std::size_t TSendThread::UnsentCount() const {
  std::lock_guard lock(FQueueCS);
  return FQueue.size() + (inFlight_.load() ? 1 : 0);
}

void TSendThread::OnTerminate() {
  // Taking the lock orders the flag before the sender's next look at it.
  { std::lock_guard lock(FQueueCS); }
  queueChanged_.notify_all();
  proxyLookup_.Cancel();
}

// With the first hit, on the sender's own thread: opening libcurl takes a
// while, and the tracker is made before the window shows, which the opening
// would slow down.
void TSendThread::OpenHttpClient() {
  if (const platform::TStatus opened = net::OpenCurl(); !opened.Ok()) {
    openFailure_ = opened.ErrorText();
    return;
  }
  const net::TCurlApi& curl = net::Curl();
  Fhttp.reset(curl.easy_init());
  if (!Fhttp) {
    openFailure_ = "the HTTP client could not be created";
    return;
  }
  CURL* h = Fhttp.get();
  curl.easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
  // Hits travel over plain HTTP and nowhere else: no other scheme, no redirect.
  curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
  curl.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timings_.postTimeout.count()));
  curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timings_.connectTimeout.count()));
  curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &TSendThread::KeepReply);
  curl.easy_setopt(h, CURLOPT_WRITEDATA, this);
}

void TSendThread::Execute() {
  platform::MarkCurrentThreadBackground("mi-analytics");
  while (!Terminated()) {
    if (FReportToSend) {
      if (FCountOfFailSend < kMaxRetries) {
        ++FCountOfFailSend;
        SendReport();
      } else {
        DebugTrace("Cant send report: " + FReportToSend->BuildUrl(), kTraceCategory);
        FReportToSend.reset();
        inFlight_.store(false);
        FCountOfFailSend = 0;
      }
      continue;
    }
    std::unique_lock lock(FQueueCS);
    if (FQueue.empty()) {
      // A new hit or a stop ends the idle wait early: the poll only looks
      // for work, and a hit queued just before the program ends itself
      // would otherwise still be waiting.
      queueChanged_.wait_for(lock, timings_.idlePoll, [this] { return Terminated() || !FQueue.empty(); });
      continue;
    }
    FReportToSend = std::move(FQueue.front());
    FQueue.pop_front();
    inFlight_.store(true);
    lock.unlock();
    SendReport();
  }
}

std::size_t TSendThread::KeepReply(char* data, std::size_t size, std::size_t count, void* self) {
  auto& reply = static_cast<TSendThread*>(self)->FResponseHttp;
  const std::size_t bytes = size * count;
  reply.append(data, std::min(bytes, kMaxKeptReply - std::min(kMaxKeptReply, reply.size())));
  return bytes;
}

void TSendThread::SendReport() {
  FException.clear();
  FResponseHttp.clear();
  if (!Fhttp && openFailure_.empty()) OpenHttpClient();
  if (!Fhttp) {
    FException = "Err: " + openFailure_;
  } else {
    const net::TCurlApi& curl = net::Curl();
    CURL* h = Fhttp.get();
    const std::string url = RequestTarget(FReportToSend->BuildUrl());
    curl.easy_setopt(h, CURLOPT_URL, url.c_str());
    // The proxy every other request takes, with the login the user gave it in
    // this run, else the logged-on user's where the system offers one;
    // nobody is asked from here.
    const net::TProxyChoice proxy = net::ProxyForAddress(url, &proxyLookup_);
    const net::TCredentials login = proxy.Direct() ? net::TCredentials()
                                                   : net::CredentialsForProxy(proxy.address, {proxy.user, proxy.password});
    net::SetProxyOptions(h, proxy.address, login.user, login.password, /*logon=*/!proxy.Direct());
    // An empty form body: the hit travels in the query.
    curl.easy_setopt(h, CURLOPT_POSTFIELDS, "");
    curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE, 0L);
    const CURLcode result = curl.easy_perform(h);
    long status = 0;
    curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK)
      FException = std::string("Err: ") + curl.easy_strerror(result);
    else if (status < 200 || status > 299)
      FException = "Err: HTTP/1.1 " + std::to_string(status);
    if (!FException.empty() && FCountOfFailSend > 5) DebugTrace(FException.substr(5), kTraceCategory);
  }
  if (FException.empty()) {
    FReportToSend.reset();
    inFlight_.store(false);
    FCountOfFailSend = 0;
    return;
  }
  std::this_thread::sleep_for(timings_.failurePause);
}

}  // namespace mi::analytics
