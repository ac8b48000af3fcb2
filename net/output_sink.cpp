/*
 * Gathers small writes into blocks before they go to the file. Bytes still held in block_ reach it
 * only through Flush, which the destructor does not call, so a complete body must end with one.
 */
#include "net/output_sink.h"

#include "platform/free_space.h"

namespace mi::net {

void TFileSink::Write(const char* data, std::size_t size) {
  // Held bytes go out first, which keeps the order: with 200000 held, 100000 more would pass
  // 262144, so the block is written before the new bytes are taken.
  if (block_.size() + size > kBlockSize) Flush();
  if (size >= kBlockSize)
    WriteThrough(data, size);
  else
    block_.append(data, size);
}

void TFileSink::Expect(std::int64_t length) {
  const auto available = platform::FreeSpaceOf(file_);
  if (!available) return;  // unknown: the writes will tell
  if (static_cast<std::uint64_t>(length) <= *available) return;
  Refuse("There is not enough free disk space for the download: " + std::to_string(length) +
         " bytes are needed, " + std::to_string(*available) + " are free");
}

void TFileSink::Refuse(const std::string& why) {
  // Set before the throw, so Failed() can still tell a local fault after the exception was caught.
  failed_ = true;
  throw EWriteError(why);
}

void TFileSink::Flush() {
  if (block_.empty()) return;
  WriteThrough(block_.data(), block_.size());
  block_.clear();
}

}  // namespace mi::net
