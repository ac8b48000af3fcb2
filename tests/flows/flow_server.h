#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#ifdef _WIN32
#include "net/linux_services.h"
#endif

namespace mi::test {

// The link service and the setup's host in one loopback server, HTTP or
// HTTPS. /link answers the reply set last and keeps the query it was asked
// with; /setup.exe sends the setup's bytes. "<503>" as a reply refuses,
// "<stall>" sends a few bytes and then nothing until the server goes,
// "<huge>" announces a body larger than any disk. On Windows TLS is ended in
// front of the plain server, on the Linux side (linux_services.h), and
// reached as localhost, the name Schannel under wine checks.
class TFlowServer {
 public:
  explicit TFlowServer(bool tls);
  ~TFlowServer();

  std::string Url(const std::string& path) const;
  void SetLinkReply(const std::string& reply);
  void SetSetup(const std::string& bytes);
  std::string LinkQuery();
  // Requests whose body stalls now.
  int Stalled() const { return stalled_; }

 private:
  void Answer(const std::string& body, httplib::Response& res);

  bool tls_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
#ifdef _WIN32
  std::unique_ptr<TTlsFront> front_;
#endif
  std::mutex mutex_;
  std::string linkReply_, setup_, linkQuery_;
  std::atomic<int> stalled_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace mi::test
