#pragma once

#include "support/loopback_socket.h"

namespace mi::test {

// A loopback port that nothing listens on at the moment of asking.
inline int FreeLoopbackPort() {
  int port = 0;
  const TSocket s = BindLoopback(port);
  if (s != kNoSocket) CloseSocket(s);
  return port;
}

}  // namespace mi::test
