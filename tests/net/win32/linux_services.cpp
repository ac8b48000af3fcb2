/*
 * Reaches the Linux-side helper from tests running under wine. The control port is read from a
 * file, one request line goes out over loopback and one answer line comes back. The connection
 * then stays open for the life of the object, because closing it ends the service.
 */
#include "net/linux_services.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/test_paths.h"

namespace mi::test {

namespace {

// The helper's folder in the Linux build; under wine the Linux file system is drive Z:.
std::string LinuxServicesDir() { return "Z:" + BuildDir() + "/tests/net/linux-services"; }

[[noreturn]] void Fail(const std::string& why) {
  throw std::runtime_error("Linux-side helper: " + why + " (is the linux_services fixture running? ctest starts it)");
}

}  // namespace

std::string LinuxServicesFile(const std::string& name) {
  std::ifstream file(LinuxServicesDir() + "/" + name, std::ios::binary);
  if (!file) Fail("no " + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TLinuxService::TLinuxService(const std::string& request) {
  const int controlPort = std::stoi(LinuxServicesFile("port"));
  StartSockets();
  control_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<unsigned short>(controlPort));
  if (control_ == kNoSocket || ::connect(control_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    Fail("cannot reach its control port");
  const std::string line = request + "\n";
  ::send(control_, line.data(), static_cast<int>(line.size()), 0);
  // Reading stops at the newline, which is not kept, at the end of the connection or at 4096
  // bytes.
  char c = 0;
  while (answer_.size() < 4096 && ::recv(control_, &c, 1, 0) == 1 && c != '\n') answer_ += c;
  if (answer_.empty()) {
    // Closed by hand, since a constructor that throws gets no destructor call.
    CloseSocket(control_);
    Fail("no answer to \"" + request + "\"");
  }
}

// The helper ends the service when the control connection ends.
TLinuxService::~TLinuxService() { CloseSocket(control_); }

// For plain port 8080 the request is "tls 8080". The answer must be a number, otherwise stoi
// throws.
TTlsFront::TTlsFront(int plainPort)
    : service_("tls " + std::to_string(plainPort)), port_(std::stoi(service_.Answer())) {}

}  // namespace mi::test
