#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace mi::net {

// A write that a sink refused; its class name is the failure tag.
class EWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a request's body goes when it is streamed. Write takes all bytes or
// throws.
class IOutputSink {
 public:
  virtual ~IOutputSink() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
};

// Writes to a file descriptor that the caller owns.
class TFdSink : public IOutputSink {
 public:
  explicit TFdSink(int fd) : fd_(fd) {}
  void Write(const char* data, std::size_t size) override;

 private:
  int fd_;
};

// Appends to a text that the caller owns.
class TStringSink : public IOutputSink {
 public:
  explicit TStringSink(std::string& out) : out_(out) {}
  void Write(const char* data, std::size_t size) override { out_.append(data, size); }

 private:
  std::string& out_;
};

}  // namespace mi::net
