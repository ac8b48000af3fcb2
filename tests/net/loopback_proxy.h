#pragma once

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/free_port.h"
#include "support/file_text.h"

#ifdef _WIN32
#include <memory>

#include "net/linux_services.h"
#endif

namespace mi::test {

// A real forward proxy (tinyproxy) on a free loopback port, with Basic
// authentication unless the user is empty; started from a generated
// configuration in a private folder and stopped with the object. On Windows
// the Linux-side helper runs it for as long as this lives (linux_services.h).
class TLoopbackProxy {
 public:
  explicit TLoopbackProxy(std::string user = "proxyuser", std::string password = "pr0xy-secret")
      : user_(std::move(user)), password_(std::move(password)) {
#ifdef _WIN32
    service_ = std::make_unique<TLinuxService>("proxy " + (user_.empty() ? std::string("-") : user_) + " " +
                                               (password_.empty() ? std::string("-") : password_));
    std::istringstream answer(service_->Answer());
    answer >> port_ >> dir_;
    if (port_ <= 0 || dir_.empty()) throw std::runtime_error("tinyproxy did not start: " + service_->Answer());
    dir_ = "Z:" + dir_;  // under wine the Linux file system is drive Z:
#else
    std::string pattern = "/tmp/mi-test-proxy-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no folder for the proxy");
    dir_ = pattern;
    port_ = FreeLoopbackPort();
    std::ofstream conf(dir_ + "/tinyproxy.conf");
    conf << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\n"
         << "LogLevel Connect\nLogFile \"" << dir_ << "/proxy.log\"\nAllow 127.0.0.1\n";
    if (!user_.empty()) conf << "BasicAuth " << user_ << " " << password_ << "\n";
    conf.close();
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string confPath = dir_ + "/tinyproxy.conf";
      ::execlp("tinyproxy", "tinyproxy", "-d", "-c", confPath.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid_ < 0 || !WaitUntilListening()) {
      Stop();
      throw std::runtime_error("tinyproxy did not start (scripts/install-deps.sh installs it)");
    }
#endif
  }
#ifndef _WIN32
  ~TLoopbackProxy() { Stop(); }
#endif
  TLoopbackProxy(const TLoopbackProxy&) = delete;
  TLoopbackProxy& operator=(const TLoopbackProxy&) = delete;

  int Port() const { return port_; }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& User() const { return user_; }
  const std::string& Password() const { return password_; }
  // Requests the proxy received whose request line holds text ("CONNECT",
  // "GET http://...", a path).
  int Requests(const std::string& text = "") const {
    std::ifstream in(dir_ + "/proxy.log");
    std::string line;
    int count = 0;
    while (std::getline(in, line))
      if (line.find("Request (file descriptor") != std::string::npos && line.find(text) != std::string::npos)
        ++count;
    return count;
  }
  std::string Log() const { return ReadWholeFile(dir_ + "/proxy.log"); }

 private:
#ifdef _WIN32
  std::unique_ptr<TLinuxService> service_;
#else
  bool WaitUntilListening() const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(static_cast<uint16_t>(port_));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      ::close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
      dir_.clear();
    }
  }
  pid_t pid_ = -1;
#endif

  std::string user_, password_;
  std::string dir_;
  int port_ = 0;
};

// Sets (or, with nullptr, removes) an environment variable for a scope and
// puts the old value back.
class TScopedEnv {
 public:
  TScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old, had_ = true;
    Set(value);
  }
  TScopedEnv(std::string name, const std::string& value) : TScopedEnv(std::move(name), value.c_str()) {}
  ~TScopedEnv() { Set(had_ ? old_.c_str() : nullptr); }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  void Set(const char* value) {
#ifdef _WIN32
    ::_putenv_s(name_.c_str(), value ? value : "");  // "" removes it
#else
    if (value)
      ::setenv(name_.c_str(), value, 1);
    else
      ::unsetenv(name_.c_str());
#endif
  }

  std::string name_, old_;
  bool had_ = false;
};

}  // namespace mi::test
