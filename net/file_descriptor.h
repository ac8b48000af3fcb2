/*
 * Closes a file descriptor when its owner goes out of scope; moving leaves -1 behind, so that two
 * owners never close the same one.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace mi::net {

// Owns one file descriptor; -1 holds nothing.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd = -1) : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileDescriptor(TFileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace mi::net
