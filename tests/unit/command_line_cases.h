#pragma once

#include <string>
#include <vector>

namespace mi::test {

// Arguments that a naive quoting gets wrong, one per kind.
inline std::vector<std::string> HardCommandLineArguments() {
  return {
      "plain",
      "with space",
      "",
      "tab\there",
      "say \"hi\"",
      "\"",
      "\"\"",
      "trailing\\",
      "trailing two\\\\",
      "C:\\Program Files\\",
      "back\\\"quote",
      "back\\\\\"quote",
      "\\\\server\\share\\",
      "a\\b\\\\c",
      "\" /x \\\"",
      "/VERYSILENT",
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",  // 2-, 3- and 4-byte UTF-8 (a surrogate pair in UTF-16)
      "  leading and trailing  ",
      "new\nline",
  };
}

}  // namespace mi::test
