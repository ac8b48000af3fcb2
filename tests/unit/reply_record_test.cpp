/*
 * Checks how SplitReplyRecord cuts a reply into fields at the bars.
 */
#include <gtest/gtest.h>

#include "app/core/reply_record.h"

namespace {

using Fields = std::vector<std::string>;

// Quotes count only at the start of a field, where they protect bars and a doubled quote stands
// for one. A closing quote ends the field even without a bar, so "ab"cd gives ab and cd. Empty
// text has no fields, a lone bar two.
TEST(ReplyRecord, SplitsLikeADelimitedStringList) {
  struct Case {
    const char* reply;
    Fields fields;
  } cases[] = {
      {"", {}},
      {"Success", {"Success"}},
      {" success", {" success"}},
      {"error|Service is down", {"error", "Service is down"}},
      {"success||https://h/setup.exe", {"success", "", "https://h/setup.exe"}},
      {"success|x|", {"success", "x", ""}},
      {"|", {"", ""}},
      {"a| b |c", {"a", " b ", "c"}},
      {R"("a|b"|c)", {"a|b", "c"}},
      {R"(x|"say ""hi"""|y)", {"x", R"(say "hi")", "y"}},
      {R"("open|to the end)", {"open|to the end"}},
      {R"("ab"cd|e)", {"ab", "cd", "e"}},
      {R"(a"b"|c)", {R"(a"b")", "c"}},
      {R"(""|x)", {"", "x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mi::app::SplitReplyRecord(c.reply), c.fields) << c.reply;
  }
}

}  // namespace
