#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "support/loopback_socket.h"

#ifdef _WIN32
#include "net/linux_services.h"
#endif

namespace mi::test {

// An HTTP or HTTPS server on 127.0.0.1 with the scripted routes the transport
// tests use. Every route answers GET and POST.
//   /ok            "hello world" with Content-Length
//   /chunked       "abcdef" chunked, so without Content-Length
//   /empty         an empty body
//   /bytes?n=N     N bytes of a fixed pattern
//   /echo          the verb, query, Content-Type, Accept and body, one a line
//   /status?code=N an empty reply with that status (404, 401, 500 ...);
//                  &realm=R: a Basic challenge in that realm (407: a proxy's)
//   /auth          401 until Basic user:secret comes
//   /slow?chunks=N N chunks of 16384 bytes, 100 ms apart, with Content-Length
//   /stall         16384 of 1 MiB bytes, then nothing until ReleaseStalls
//   /drop          1000 of 100000 promised bytes, then the connection closes
//   /flaky         "503 Service Unavailable" FailCount times, then "ok";
//                  ?drop: the failures drop the connection after 1000 bytes;
//                  ?chunks=N: the success is a /slow body
//   /redirect?to=U a 302 to U
//   /endless       a chunked body that never ends
//   /drip          1000 promised bytes, one every 500 ms
class TLoopbackServer {
 public:
  explicit TLoopbackServer(bool tls = false);
  ~TLoopbackServer();

  // Where clients connect. Schannel under wine fails the name check for an
  // IP address, so the Windows programs reach TLS servers as localhost,
  // through the front.
#ifdef _WIN32
  int Port() const { return front_ ? front_->Port() : port_; }
  std::string Host() const { return tls_ ? "localhost" : "127.0.0.1"; }
#else
  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1"; }
#endif
  std::string Url(const std::string& path) const;
  void SetFailCount(int count) { failCount_ = count; }
  int FlakyHits() const { return flakyHits_; }
  int StalledRequests() const { return stalled_; }
  // Requests that reached a path, and the bytes /endless has sent so far.
  int Hits(const std::string& path);
  std::size_t EndlessBytesSent() const { return endlessBytes_; }
  void ReleaseStalls();

 private:
  void AddRoutes();
  void Route(const std::string& path, httplib::Server::Handler handler);

  bool tls_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
#ifdef _WIN32
  std::unique_ptr<TTlsFront> front_;
#endif
  std::atomic<int> failCount_{0};
  std::atomic<int> flakyHits_{0};
  std::atomic<int> stalled_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> endlessBytes_{0};
  std::mutex hitsMutex_;
  std::map<std::string, int> hits_;
  std::mutex stallMutex_;
  std::condition_variable stallCv_;
  bool released_ = false;
};

// A loopback port that nothing listens on.
int ClosedPort();

// The bytes /bytes and /slow send: position i holds 'a' + i % 26.
std::string PatternBytes(std::size_t size);

}  // namespace mi::test

namespace mi::test {

// A one-shot HTTP server that answers the first connection with a canned
// reply, then closes it; it keeps the request head it received.
class TRawServer {
 public:
  explicit TRawServer(std::string reply);
  ~TRawServer();
  std::string Url(const std::string& path) const;
  std::string RequestHead();  // waits for the request

 private:
  TSocket listenSocket_ = kNoSocket;
  int port_ = 0;
  std::string reply_;
  std::string head_;
  std::thread thread_;
};

}  // namespace mi::test
