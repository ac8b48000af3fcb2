#include "platform/command_line.h"

namespace mi::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program word: quotes toggle, nothing is escaped, since a program path
// cannot hold a quotation mark on the system these command lines come from.
std::string ReadProgram(std::string_view line, size_t& pos) {
  std::string word;
  bool quoted = false;
  while (pos < line.size()) {
    char c = line[pos];
    if (c == '"') {
      quoted = !quoted;
      ++pos;
      continue;
    }
    if (!quoted && IsBlank(c)) break;
    word += c;
    ++pos;
  }
  return word;
}

std::string ReadArgument(std::string_view line, size_t& pos) {
  std::string word;
  bool quoted = false;
  while (pos < line.size()) {
    size_t slashes = 0;
    while (pos < line.size() && line[pos] == '\\') {
      ++slashes;
      ++pos;
    }
    if (pos < line.size() && line[pos] == '"') {
      word.append(slashes / 2, '\\');
      if (slashes % 2 == 1) {
        word += '"';
        ++pos;
      } else if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
        word += '"';
        pos += 2;
      } else {
        quoted = !quoted;
        ++pos;
      }
      continue;
    }
    word.append(slashes, '\\');
    if (pos >= line.size() || (!quoted && IsBlank(line[pos]))) break;
    word += line[pos++];
  }
  return word;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos >= line.size()) return words;
  words.push_back(ReadProgram(line, pos));
  for (;;) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size()) break;
    words.push_back(ReadArgument(line, pos));
  }
  return words;
}

std::string QuoteArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  size_t slashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a mark are doubled, and the mark itself escaped.
    if (c == '"') {
      quoted.append(slashes * 2 + 1, '\\');
    } else {
      quoted.append(slashes, '\\');
    }
    slashes = 0;
    quoted += c;
  }
  // Backslashes before the closing mark are doubled as well.
  quoted.append(slashes * 2, '\\');
  quoted += '"';
  return quoted;
}

}  // namespace mi::platform
