#pragma once

#include <cstddef>
#include <string>

#include "net/output_sink.h"

namespace mi::promo {

// Appends to a text but refuses to grow it past a cap, which fails the
// request: a reply from the ad server has no business being large.
class TCappedSink : public net::IOutputSink {
 public:
  TCappedSink(std::string& out, std::size_t cap) : out_(out), cap_(cap) {}
  void Write(const char* data, std::size_t size) override {
    if (out_.size() > cap_ || size > cap_ - out_.size()) throw net::EWriteError("reply over its size limit");
    out_.append(data, size);
  }

 private:
  std::string& out_;
  std::size_t cap_;
};

}  // namespace mi::promo
