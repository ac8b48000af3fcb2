#pragma once

#include <string>

#include "support/loopback_socket.h"

namespace mi::test {

// Windows: TLS for a loopback HTTP server, ended by the Linux-side front
// (win32/tls_front.py, started by a ctest fixture), since the Windows build
// has no TLS server of its own. The front listens for https://localhost:
// Port() and forwards to the server's plain port for as long as this lives.
class TTlsFront {
 public:
  explicit TTlsFront(int plainPort);
  ~TTlsFront();
  TTlsFront(const TTlsFront&) = delete;
  TTlsFront& operator=(const TTlsFront&) = delete;

  int Port() const { return port_; }

 private:
  TSocket control_ = kNoSocket;
  int port_ = 0;
};

// A file of the front's folder (its control port, the CAs it made).
std::string TlsFrontFile(const std::string& name);

}  // namespace mi::test
