/*
 * Points file descriptor 2 at a temporary file, which also catches output that bypasses stdio. The
 * first Text() or the destructor ends the capture.
 */
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace mi::test {

// What the process writes to standard error meanwhile.
class TStderrCapture {
 public:
  TStderrCapture() : file_(std::tmpfile()) {
    // Text buffered earlier must still reach the old target, not the capture.
    std::fflush(stderr);
    saved_ = ::dup(2);
    ::dup2(::fileno(file_), 2);
  }
  ~TStderrCapture() {
    Restore();
    std::fclose(file_);
  }
  TStderrCapture(const TStderrCapture&) = delete;
  TStderrCapture& operator=(const TStderrCapture&) = delete;

  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file_);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    return text;
  }

 private:
  void Restore() {
    // Already restored, as when the destructor follows Text().
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

}  // namespace mi::test
