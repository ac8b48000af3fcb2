/*
 * Runs a program with posix_spawn and reads its output through a pipe. The constructor sets pid_
 * and output_, which stay -1 when no pipe can be made. ReadLine collects bytes in pending_ and
 * cuts lines from it, Wait polls for the end and keeps the result in exitCode_, and the destructor
 * ends and reaps a child that has no exit code yet.
 */
#include "child_process.h"

#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace mi::test {

using Clock = std::chrono::steady_clock;

TChildProcess::TChildProcess(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment, TOutput output) {
  int pipeEnds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copies made by adddup2 don't carry
  // the flag and stay open there.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The given NAME=value entries replace the inherited ones of that name.
  auto overridden = [&environment](std::string_view entry) {
    // The name keeps its '=', so an entry "PATH=/x" replaces PATH but not PATHEXT.
    const auto name = entry.substr(0, entry.find('=') + 1);
    for (const auto& e : environment)
      if (std::string_view(e).substr(0, name.size()) == name) return true;
    return false;
  };
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) env.push_back(*e);
  for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  if (output == TOutput::StdoutAndStderr)
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or reading would never reach end of file after the child
  // exits.
  close(pipeEnds[1]);
  output_ = pipeEnds[0];
}

TChildProcess::~TChildProcess() {
  // Once exitCode_ is set the child is reaped and its pid may belong to another process, so it
  // must not be signalled.
  if (pid_ > 0 && !exitCode_) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
}

std::optional<std::string> TChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // Buffered lines go out before the deadline is looked at, so one read that brought several
    // lines serves several calls.
    if (auto newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{output_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
      return std::nullopt;
    char buffer[4096];
    ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

std::optional<int> TChildProcess::Wait(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (pid_ > 0 && !exitCode_) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A child ended by a signal reports 128 plus its number, as shells do: SIGTERM, 15, gives
      // 143.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (done < 0 || Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return exitCode_;
}

}  // namespace mi::test
