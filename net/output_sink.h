#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/native_handle.h"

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
  // Before the first byte, when the reply announces its length: throws when
  // that much cannot be taken.
  virtual void Expect(std::int64_t /*length*/) {}
  // At the end of a complete body: whatever is held back must reach its
  // place now, or throw.
  virtual void Flush() {}
};

// Writes to an open file that the caller owns, in large blocks: one write
// per 16384-byte chunk costs a fair share of a fast transfer. Expect refuses
// a length larger than the file system's free space.
class TFileSink : public IOutputSink {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  explicit TFileSink(mi::platform::TNativeHandle file) : file_(file) { block_.reserve(kBlockSize); }
  ~TFileSink() override = default;
  TFileSink(const TFileSink&) = delete;
  TFileSink& operator=(const TFileSink&) = delete;
  void Write(const char* data, std::size_t size) override;
  void Expect(std::int64_t length) override;
  void Flush() override;
  // Whether a write or Expect failed: a local fault, not the network's.
  bool Failed() const { return failed_; }

 protected:
  // Throws EWriteError, a local fault.
  [[noreturn]] void Refuse(const std::string& why);
  // Bytes that reached the file, in order, in blocks.
  virtual void Written(const char* /*data*/, std::size_t /*size*/) {}

 private:
  // Writes all bytes to the file or refuses; the system's side (file_sink.cpp).
  void WriteThrough(const char* data, std::size_t size);

  mi::platform::TNativeHandle file_;
  std::string block_;
  bool failed_ = false;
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
