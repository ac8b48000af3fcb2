#include <gtest/gtest.h>

#include "platform/command_line.h"

namespace {

using mi::platform::QuoteArgument;
using mi::platform::SplitCommandLine;
using Words = std::vector<std::string>;

TEST(CommandLine, SplitsTheWayTheWindowsRuntimeDoes) {
  struct Case {
    const char* line;
    Words words;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"prog a b", {"prog", "a", "b"}},
      {"  prog \t a   b  ", {"prog", "a", "b"}},
      {R"("/tmp/dir with space/qx_1A.exe" /VERYSILENT)", {"/tmp/dir with space/qx_1A.exe", "/VERYSILENT"}},
      {R"(prog "a b" c)", {"prog", "a b", "c"}},
      {R"(prog a"b c"d)", {"prog", "ab cd"}},
      {R"(prog "" x)", {"prog", "", "x"}},
      {R"(prog "open to the end)", {"prog", "open to the end"}},
      // Backslashes count only before a quotation mark.
      {R"(prog a\\b c\)", {"prog", R"(a\\b)", R"(c\)"}},
      {R"(prog a\"b)", {"prog", R"(a"b)"}},
      {R"(prog a\\"b c")", {"prog", R"(a\b c)"}},
      {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
      {R"(prog "a""b" c)", {"prog", R"(a"b)", "c"}},
      {R"(prog "a\"b")", {"prog", R"(a"b)"}},
      // The program word knows no escapes: its backslashes stay as written.
      {R"("C:\dir\"x y)", {R"(C:\dir\x)", "y"}},
      {R"("/opt/Cartora Manager\Cartora_Manager.exe")", {R"(/opt/Cartora Manager\Cartora_Manager.exe)"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
  }
}

TEST(CommandLine, QuotedArgumentsComeBackUnchanged) {
  const std::string arguments[] = {
      "plain", "", "two words", "tab\there", R"(quote"inside)", R"(trailing\)",
      R"(trailing space\ )", R"(a\\"b)", R"(\\server\share\)", R"("")", "https://h/p?a=1&b=2"};
  for (const auto& argument : arguments) {
    std::string line = "prog " + QuoteArgument(argument) + " next";
    EXPECT_EQ(SplitCommandLine(line), (Words{"prog", argument, "next"})) << line;
  }
  EXPECT_EQ(QuoteArgument("plain"), "plain");
  EXPECT_EQ(QuoteArgument("two words"), "\"two words\"");
}

}  // namespace
