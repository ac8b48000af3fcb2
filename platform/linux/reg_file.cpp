/*
 * Reads and writes the text of registry exports. Reading brings the bytes to UTF-8, then walks
 * them line by line: a section line decides whether the lines after it count, and string values go
 * to the newest kept section. Writing escapes what the reader unescapes and hands the finished
 * text to an atomic file write. The parsing helpers return nullopt for what they do not accept,
 * and the reader skips it and goes on.
 */
#include "platform/linux/reg_file.h"

#include <cstdint>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/unicode_text.h"

namespace mi::platform {

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

// Counting '\r' as blank makes CRLF and LF files read alike, as the reader splits only at '\n'.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  return s;
}

// A quoted text with \\ and \" escapes, starting at the opening mark of s.
// On success s is left just past the closing mark.
std::optional<std::string> ReadQuoted(std::string_view& s) {
  if (s.empty() || s.front() != '"')
    return std::nullopt;
  std::string text;
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      // For "a\"b"=1 the closing mark is at index 5, so six characters go, the text is a"b and =1
      // is left.
      s.remove_prefix(i + 1);
      return text;
    }
    if (c == '\\') {
      if (i + 1 >= s.size())
        return std::nullopt;
      char next = s[++i];
      if (next != '\\' && next != '"')
        return std::nullopt;
      text += next;
      continue;
    }
    text += c;
  }
  return std::nullopt;
}

// "name"="text" or @="text"; nullopt for every other kind of line.
std::optional<TRegValue> ParseStringValue(std::string_view line) {
  std::string name;
  if (!line.empty() && line.front() == '@') {
    line.remove_prefix(1);
  } else {
    auto quoted = ReadQuoted(line);
    if (!quoted)
      return std::nullopt;
    name = std::move(*quoted);
  }
  line = TrimLeft(line);
  if (line.empty() || line.front() != '=')
    return std::nullopt;
  line = TrimLeft(line.substr(1));
  auto text = ReadQuoted(line);
  // After the closing mark only blanks may follow; even a trailing comment rejects the line.
  if (!text || !TrimRight(line).empty())
    return std::nullopt;
  return TRegValue{std::move(name), std::move(*text)};
}

// The path below HKEY_LOCAL_MACHINE of a "[...]" line; nullopt for other roots.
std::optional<std::string> ParseSectionPath(std::string_view line) {
  // Searching from the end lets a key name hold a ']' itself.
  size_t close = line.rfind(']');
  if (close == std::string_view::npos || !TrimRight(line.substr(close + 1)).empty()) {
    return std::nullopt;
  }
  std::string_view path = line.substr(1, close - 1);
  // A deleted key, written [-HKEY_LOCAL_MACHINE\...], fails here because of its leading '-'.
  if (path.size() < kRoot.size() || !RegNamesEqual(path.substr(0, kRoot.size()), kRoot)) {
    return std::nullopt;
  }
  path.remove_prefix(kRoot.size());
  if (path.empty())
    return std::string();
  // Without this test a root such as HKEY_LOCAL_MACHINEX would pass as ours.
  if (path.front() != '\\')
    return std::nullopt;
  path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\')
    path.remove_suffix(1);
  return std::string(path);
}

bool HasLineBreakOrNul(std::string_view s) {
  // The length is given because a plain literal would end at its NUL and leave that unsearched.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"')
      out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

bool RegNamesEqual(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

std::vector<TRegSection> ParseRegFile(std::string_view bytes) {
  // Declared out here because bytes becomes a view into it and is read to the end of the function.
  std::string decoded;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    decoded = Utf16ToUtf8(bytes.substr(2), false);  // regedit exports UTF-16LE
    bytes = decoded;
  } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }

  std::vector<TRegSection> sections;
  bool headerSeen = false;
  bool inSection = false;  // false also inside a section we leave out
  bool continued = false;  // the previous line ended in a continuation mark
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos)
      end = bytes.size();
    std::string_view raw = TrimRight(bytes.substr(pos, end - pos));
    // At a last line without '\n' this is size + 1, which ends the loop.
    pos = end + 1;

    bool wasContinued = continued;
    continued = !raw.empty() && raw.back() == '\\';
    if (wasContinued)
      continue;  // rest of a hex value

    std::string_view line = TrimLeft(raw);
    if (line.empty() || line.front() == ';')
      continue;
    if (!headerSeen) {
      if (line != kHeader5 && line != kHeader4)
        return {};
      headerSeen = true;
      continue;
    }
    if (line.front() == '[') {
      // A malformed section line may end in a backslash; it must not swallow the line after it.
      continued = false;
      auto path = ParseSectionPath(line);
      inSection = path.has_value();
      if (inSection)
        sections.push_back({std::move(*path), {}});
      continue;
    }
    if (!inSection)
      continue;
    if (auto value = ParseStringValue(line)) {
      continued = false;
      sections.back().values.push_back(std::move(*value));
    }
  }
  return sections;
}

// An empty result means refusal, since good text holds at least the header. Names and values are
// escaped, so C:\App is written as C:\\App, while the key path goes in as it stands.
std::string FormatRegFile(std::string_view keyPath, const std::vector<TRegValue>& values) {
  if (HasLineBreakOrNul(keyPath))
    return {};
  std::string text = std::string(kHeader5) + "\r\n\r\n[" + std::string(kRoot);
  if (!keyPath.empty())
    text += "\\" + std::string(keyPath);
  text += "]\r\n";
  for (const auto& [name, value] : values) {
    if (HasLineBreakOrNul(name) || HasLineBreakOrNul(value))
      return {};
    text += name.empty() ? std::string("@") : "\"" + Escape(name) + "\"";
    text += "=\"" + Escape(value) + "\"\r\n";
  }
  text += "\r\n";
  return text;
}

TStatus WriteRegFile(const std::string& path, std::string_view keyPath,
                     const std::vector<TRegValue>& values) {
  std::string text = FormatRegFile(keyPath, values);
  if (text.empty())
    return TError{"A registry value cannot hold a line break"};

  return WriteFileAtomically(path, text, 0644);
}

}  // namespace mi::platform
