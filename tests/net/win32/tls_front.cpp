/*
 * Gets a TLS port for a plain one from a separately running process. The constructor reads the
 * control port from a file, connects over loopback, sends the plain port as a line of text and
 * reads the new port back. The control connection then stays open for the object's lifetime, since
 * closing it gives the port up.
 */
#include "net/tls_front.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "mi/test_paths.h"

namespace mi::test {

namespace {

[[noreturn]] void Fail(const std::string& why) {
  throw std::runtime_error("TLS front: " + why + " (is the tls_front fixture running? ctest starts it)");
}

}  // namespace

std::string TlsFrontFile(const std::string& name) {
  std::ifstream file(std::string(MI_TLS_FRONT_DIR "/") + name, std::ios::binary);
  if (!file) Fail("no " + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TTlsFront::TTlsFront(int plainPort) {
  const int controlPort = std::stoi(TlsFrontFile("port"));
  StartSockets();
  control_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<unsigned short>(controlPort));
  if (control_ == kNoSocket || ::connect(control_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    Fail("cannot reach its control port");
  const std::string request = std::to_string(plainPort) + "\n";
  ::send(control_, request.data(), static_cast<int>(request.size()), 0);
  // Read byte by byte up to the newline, at most 16 characters. If the connection ends first, an
  // empty reply makes stoi throw.
  std::string reply;
  char c = 0;
  while (reply.size() < 16 && ::recv(control_, &c, 1, 0) == 1 && c != '\n') reply += c;
  try {
    port_ = std::stoi(reply);
  } catch (const std::exception&) {
    // A constructor that throws gets no destructor call, so the socket is closed here.
    CloseSocket(control_);
    Fail("no port in its answer");
  }
}

// The front closes the listener when the control connection ends.
TTlsFront::~TTlsFront() { CloseSocket(control_); }

}  // namespace mi::test
