/*
 * Joins an argument vector into one command-line text and splits such a text again. Building
 * checks the vector first, then writes the program name and the other arguments under different
 * rules, because the split reads them differently. The split takes the program name off the front,
 * then walks the rest with two counters: backslashes not yet written, and the state of the quotes.
 * Both directions hold backslashes back until the next character shows whether they are escapes.
 */
#include "platform/command_line.h"

namespace mi::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string QuoteCommandLineArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(argument);
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only right before a quote.
    if (c == '"') backslashes = backslashes * 2 + 1;
    // For a\"b the one backslash becomes 1 * 2 + 1 = 3, which the split reads as one backslash and
    // a literal quote.
    quoted.append(backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  // Trailing ones stand before the closing quote.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

TResult<std::string> BuildCommandLine(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return TError{"No program was named"};
  if (argv.front().find('"') != std::string::npos)
    return TError{"A program name cannot hold a quote: " + argv.front()};
  for (const auto& argument : argv) {
    if (argument.find('\0') != std::string::npos) return TError{"An argument holds a NUL character"};
  }
  // The name skips QuoteCommandLineArgument because the split knows no escapes here: a doubled
  // backslash at its end would stay doubled.
  std::string line = "\"" + argv.front() + "\"";
  for (size_t i = 1; i < argv.size(); ++i) line += " " + QuoteCommandLineArgument(argv[i]);
  return line;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> argv;
  if (line.empty()) return argv;
  size_t pos = 0;
  // The program name: no escapes, and a quote never belongs to it.
  std::string program;
  if (line[0] == '"') {
    const size_t close = line.find('"', 1);
    // Without a closing quote the rest of the line is the name.
    program = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    pos = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    program = line.substr(0, pos);
  }
  argv.push_back(std::move(program));

  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos == line.size()) return argv;
  std::string current;
  size_t backslashes = 0;
  int quotes = 0;  // 1 inside quotes; the runs-of-quotes rule counts up to 3
  while (pos < line.size()) {
    const char c = line[pos];
    if (IsBlank(c) && quotes == 0) {
      current.append(backslashes, '\\');
      backslashes = 0;
      argv.push_back(std::move(current));
      current.clear();
      while (pos < line.size() && IsBlank(line[pos])) ++pos;
      if (pos == line.size()) return argv;
      continue;
    }
    if (c == '\\') {
      ++backslashes;
      ++pos;
      continue;
    }
    if (c == '"') {
      // Each pair before a quote is one backslash; an odd one left over makes the quote literal
      // and leaves the quoting state alone.
      current.append(backslashes / 2, '\\');
      if (backslashes % 2 == 0)
        ++quotes;
      else
        current += '"';
      backslashes = 0;
      ++pos;
      // In a run of quotes every third one is a literal quote.
      while (pos < line.size() && line[pos] == '"') {
        if (++quotes == 3) {
          current += '"';
          quotes = 0;
        }
        ++pos;
      }
      // Two means opened and closed again, so a blank ends the argument from here on.
      if (quotes == 2) quotes = 0;
      continue;
    }
    current.append(backslashes, '\\');
    backslashes = 0;
    current += c;
    ++pos;
  }
  current.append(backslashes, '\\');
  // Pushed even when empty, so that a final "" survives as an argument.
  argv.push_back(std::move(current));
  return argv;
}

}  // namespace mi::platform
