#pragma once

// The few socket calls the tests' own small servers make, on both systems.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace mi::test {

#ifdef _WIN32
using TSocket = SOCKET;
inline constexpr TSocket kNoSocket = INVALID_SOCKET;
inline void CloseSocket(TSocket s) { ::closesocket(s); }
// Winsock is started once per process (httplib does so too; the count nests).
inline bool StartSockets() {
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}
#else
using TSocket = int;
inline constexpr TSocket kNoSocket = -1;
inline void CloseSocket(TSocket s) { ::close(s); }
inline bool StartSockets() { return true; }
#endif

// A TCP socket bound to 127.0.0.1 (port 0: any free one); its port in port.
inline TSocket BindLoopback(int& port, int wantedPort = 0) {
  StartSockets();
  const TSocket s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s == kNoSocket) return s;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<unsigned short>(wantedPort));
  socklen_t len = sizeof addr;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    CloseSocket(s);
    return kNoSocket;
  }
  port = ntohs(addr.sin_port);
  return s;
}

}  // namespace mi::test
