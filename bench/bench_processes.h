#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace mi::bench {

// A child process started without a shell; ended and reaped on destruction.
class TChildProcess {
 public:
  explicit TChildProcess(const std::vector<std::string>& argv);
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  // Waits for the exit; the exit status, -1 when it could not start.
  int Wait();

 private:
  pid_t pid_ = -1;
};

// A loopback port that is free now.
int FreeLoopbackPort();
// Whether something accepts connections on the loopback port.
bool PortAnswers(int port);

}  // namespace mi::bench
