#pragma once

#include <string>

#include "support/loopback_socket.h"

namespace mi::test {

// Windows: what the tests need of Linux, from the Linux-side helper
// (win32/linux_services.py, started by a ctest fixture), since the Windows
// build has no TLS server and tinyproxy does not run there. A service is
// asked for with one request line and lasts as long as this object.
class TLinuxService {
 public:
  explicit TLinuxService(const std::string& request);
  ~TLinuxService();
  TLinuxService(const TLinuxService&) = delete;
  TLinuxService& operator=(const TLinuxService&) = delete;

  const std::string& Answer() const { return answer_; }

 private:
  TSocket control_ = kNoSocket;
  std::string answer_;
};

// TLS for a loopback HTTP server: the helper listens for
// https://localhost:Port() and forwards to the server's plain port.
class TTlsFront {
 public:
  explicit TTlsFront(int plainPort);
  int Port() const { return port_; }

 private:
  TLinuxService service_;
  int port_ = 0;
};

// A file of the helper's folder (its control port, the CAs it made).
std::string LinuxServicesFile(const std::string& name);

}  // namespace mi::test
