/*
 * Starts and reaps child processes for the benchmarks and probes TCP ports on the loopback
 * address. pid_ is positive only while a child is still to be reaped; Wait and the destructor both
 * go by it, so no child is waited for twice.
 */
#include "bench_processes.h"

#include "platform/linux/unique_fd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mi::bench {

namespace {

class TSocket : public mi::platform::TUniqueFd {
 public:
  TSocket() : TUniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
};

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return addr;
}

}  // namespace

TChildProcess::TChildProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // posix_spawn does not search PATH, so the first argument must be a path to the program.
  if (::posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = -1;
}

TChildProcess::~TChildProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  Wait();
}

int TChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child ended by a signal has no exit status and gives -1 too.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreeLoopbackPort() {
  TSocket s;
  // Port 0 lets the kernel pick a free port, which getsockname then reads back.
  sockaddr_in addr = Loopback(0);
  socklen_t len = sizeof addr;
  if (::bind(s.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  ::getsockname(s.Get(), reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

bool PortAnswers(int port) {
  TSocket s;
  sockaddr_in addr = Loopback(port);
  return ::connect(s.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

}  // namespace mi::bench
