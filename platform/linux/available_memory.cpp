/*
 * Reads the whole of /proc/meminfo and hands the text to a parser that touches no file, so it can
 * be run on any text. A missing line, number or unit gives none rather than a guess.
 */
#include "platform/linux/available_memory.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace mi::platform {

std::optional<std::uint64_t> ParseAvailableMemory(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  std::size_t at = 0;
  // Compares at line starts only, so the key inside another line does not match.
  while (at < meminfo.size() && meminfo.substr(at, kKey.size()) != kKey) {
    const auto end = meminfo.find('\n', at);
    if (end == std::string_view::npos)
      return std::nullopt;
    at = end + 1;
  }
  if (at >= meminfo.size())
    return std::nullopt;
  std::string_view rest = meminfo.substr(at + kKey.size());
  // from_chars does not skip spaces itself.
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  std::uint64_t kib = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kib);
  if (error != std::errc() ||
      std::string_view(end, rest.data() + rest.size() - end).substr(0, 3) != " kB")
    return std::nullopt;
  // Keeps the product below from wrapping; 2048 kB gives 2097152.
  if (kib > UINT64_MAX / 1024)
    return std::nullopt;
  return kib * 1024;
}

std::optional<std::uint64_t> AvailableMemory() {
  std::ifstream in("/proc/meminfo");
  if (!in)
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseAvailableMemory(text.str());
}

}  // namespace mi::platform
