#include "app/core/reply_record.h"

namespace mi::app {

namespace {

constexpr char kDelimiter = '|';
constexpr char kQuote = '"';

// pos is at the opening mark; on return it is just past the closing mark, or
// at the end when there is none.
std::string ReadQuoted(std::string_view reply, size_t& pos) {
  std::string field;
  ++pos;
  while (pos < reply.size()) {
    if (reply[pos] == kQuote) {
      if (pos + 1 < reply.size() && reply[pos + 1] == kQuote) {
        field += kQuote;
        pos += 2;
        continue;
      }
      ++pos;
      return field;
    }
    field += reply[pos++];
  }
  return field;
}

}  // namespace

std::vector<std::string> SplitReplyRecord(std::string_view reply) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while (pos < reply.size()) {
    if (reply[pos] == kQuote) {
      fields.push_back(ReadQuoted(reply, pos));
    } else {
      size_t end = reply.find(kDelimiter, pos);
      if (end == std::string_view::npos) end = reply.size();
      fields.emplace_back(reply.substr(pos, end - pos));
      pos = end;
    }
    if (pos < reply.size() && reply[pos] == kDelimiter) {
      ++pos;
      if (pos == reply.size()) fields.emplace_back();
    }
  }
  return fields;
}

}  // namespace mi::app
