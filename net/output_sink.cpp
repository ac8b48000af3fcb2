#include "net/output_sink.h"

namespace mi::net {

void TFileSink::Write(const char* data, std::size_t size) {
  if (block_.size() + size > kBlockSize) Flush();
  if (size >= kBlockSize)
    WriteThrough(data, size);
  else
    block_.append(data, size);
}

void TFileSink::Refuse(const std::string& why) {
  failed_ = true;
  throw EWriteError(why);
}

void TFileSink::Flush() {
  if (block_.empty()) return;
  WriteThrough(block_.data(), block_.size());
  block_.clear();
}

}  // namespace mi::net
