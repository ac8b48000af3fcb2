#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/command_line.h"

// The input's NUL-separated pieces are an argument vector: the command line
// built from it splits back into exactly that vector, or it is refused for
// the reasons the builder gives. Any line at all splits without harm.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)mi::platform::SplitCommandLine(bytes);

  std::vector<std::string> argv;
  size_t start = 0;
  for (;;) {
    const size_t end = bytes.find('\0', start);
    argv.emplace_back(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const auto line = mi::platform::BuildCommandLine(argv);
  const bool representable = !argv.front().empty() && argv.front().find('"') == std::string::npos;
  FUZZ_CHECK(line.Ok() == representable);
  if (!line) return 0;
  FUZZ_CHECK(mi::platform::SplitCommandLine(*line) == argv);
  return 0;
}
