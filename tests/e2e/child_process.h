#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mi::test {

// A program started for a test, with its standard output on a pipe. Ended
// (SIGTERM, then reaped) when the holder goes.
class TChildProcess {
 public:
  enum class TOutput { StdoutOnly, StdoutAndStderr };
  // `environment` entries ("NAME=value") are added to this process's own,
  // replacing those of the same name.
  TChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                TOutput output = TOutput::StdoutOnly);
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // The next line of its output without the newline; nullopt at the end or after `timeout`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // Its exit code once it has ended, waiting up to `timeout`; nullopt while it runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string pending_;
  std::optional<int> exitCode_;
};

}  // namespace mi::test
