#pragma once

#include <string>

#include "support/loopback_socket.h"

namespace mi::test {

// Windows: what the tests need of Linux, from the Linux-side front
// (win32/tls_front.py, started by a ctest fixture), since the Windows build
// has no TLS server and tinyproxy does not run there. A service is asked
// for with one request line and lasts as long as this object.
class TFrontService {
 public:
  explicit TFrontService(const std::string& request);
  ~TFrontService();
  TFrontService(const TFrontService&) = delete;
  TFrontService& operator=(const TFrontService&) = delete;

  const std::string& Answer() const { return answer_; }

 private:
  TSocket control_ = kNoSocket;
  std::string answer_;
};

// TLS for a loopback HTTP server: the front listens for
// https://localhost:Port() and forwards to the server's plain port.
class TTlsFront {
 public:
  explicit TTlsFront(int plainPort);
  int Port() const { return port_; }

 private:
  TFrontService service_;
  int port_ = 0;
};

// A file of the front's folder (its control port, the CAs it made).
std::string TlsFrontFile(const std::string& name);

}  // namespace mi::test
