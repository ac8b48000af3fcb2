/*
 * Checks splitting and quoting of command lines against fixed texts, then against each other: hard
 * arguments go through BuildCommandLine and must come back unchanged from SplitCommandLine. The
 * round trip is only as good as the splitter, whose reading has a table of its own. Vectors that
 * no line can express must give an error text instead of a line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line_cases.h"
#include "platform/command_line.h"

namespace {

using mi::platform::BuildCommandLine;
using mi::platform::QuoteCommandLineArgument;
using mi::platform::SplitCommandLine;
using Argv = std::vector<std::string>;

// The splitter reads lines as Windows does, including lines we never write.
TEST(CommandLine, SplitsAsWindowsDoes) {
  // Backslashes are special only before a quote: three and a quote give one backslash and a
  // literal quote, four give two and open a quoted part. The first token has its own rules, so a
  // backslash there escapes nothing.
  struct {
    const char* line;
    Argv argv;
  } cases[] = {
      {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
      {R"(p "ab\"c" "\\" d)", {"p", "ab\"c", "\\", "d"}},
      {R"(p a\\\b d"e f"g h)", {"p", "a\\\\\\b", "de fg", "h"}},
      {R"(p a\\\"b c d)", {"p", "a\\\"b", "c", "d"}},
      {R"(p a\\\\"b c" d e)", {"p", "a\\\\b c", "d", "e"}},
      {R"(p "" x "")", {"p", "", "x", ""}},
      {R"(p a""b """")", {"p", "ab", "\""}},
      {"p \t a\t", {"p", "a"}},
      {R"("C:\Program Files\a.exe"x y)", {"C:\\Program Files\\a.exe", "x", "y"}},
      {R"(C:\a\"b c)", {"C:\\a\\\"b", "c"}},
      {R"("unclosed \)", {"unclosed \\"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.argv) << c.line;
}

TEST(CommandLine, QuotesOnlyWhatNeedsIt) {
  struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"/VERYSILENT", "/VERYSILENT"},
      {R"(C:\dir\)", R"(C:\dir\)"},
      {"", R"("")"},
      {"a b", R"("a b")"},
      {R"(C:\a dir\)", R"("C:\a dir\\")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a\"b)", R"("a\\\"b")"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteCommandLineArgument(c.argument), c.quoted) << c.argument;
}

TEST(CommandLine, HardArgumentsComeBackExactly) {
  Argv argv = {"C:\\Program Files\\setup dir\\setup.exe"};
  for (const auto& argument : mi::test::HardCommandLineArguments()) {
    const Argv one = {"prog", argument};
    const auto line = BuildCommandLine(one);
    ASSERT_TRUE(line) << line.ErrorText();
    EXPECT_EQ(SplitCommandLine(*line), one) << *line;
    argv.push_back(argument);
  }
  const auto line = BuildCommandLine(argv);
  ASSERT_TRUE(line) << line.ErrorText();
  EXPECT_EQ(SplitCommandLine(*line), argv) << *line;
}

TEST(CommandLine, VectorsNoLineCanCarryAreRefused) {
  // The explicit length 3 keeps the NUL in the argument; a plain literal would end at it.
  const Argv cases[] = {{}, {""}, {"a\"b.exe"}, {"p", std::string("a\0b", 3)}};
  for (const auto& argv : cases) {
    const auto line = BuildCommandLine(argv);
    EXPECT_FALSE(line) << (argv.empty() ? "<none>" : argv.front());
    if (!line) {
      EXPECT_NE(line.ErrorText(), "");
    }
  }
}

}  // namespace
