/*
 * Table tests for two checks on text input: IsWebAddress decides which addresses may be fetched,
 * and ParseWindowHandle turns decimal text into a window handle.
 */
#include <gtest/gtest.h>

#include "app/core/web_address.h"
#include "app/core/window_handle.h"

namespace {

TEST(WebAddress, OnlyHttpAndHttpsWithAHostAreFetched) {
  const struct {
    const char* address;
    bool fetched;
  } cases[] = {
      {"https://127.0.0.1:24443/download/setup.exe", true},
      {"HTTP://example.invalid/x", true},
      {"http://h", true},
      {"", false},
      {"ftp://example.invalid/setup.exe", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https:///path", false},
      {"http://user@h/x", true},
      {"http://@/x", false},
      {"https://user:pw@:443/", false},
      {"/tmp/setup.exe", false},
      {"https://host/a b", false},
      {"https://host/a\x7f", false},
      {"javascript:alert(1)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mi::app::IsWebAddress(c.address), c.fetched) << c.address;
}

TEST(WindowHandle, DecimalOrNone) {
  // Zero doubles as "no handle". The whole text must be digits, and 4294967295 is the largest
  // value taken.
  const struct {
    const char* text;
    unsigned long handle;
  } cases[] = {
      {"12582919", 12582919}, {"0", 0}, {"", 0}, {"abc", 0}, {"12x", 0}, {"-5", 0}, {" 7", 0},
      {"4294967295", 4294967295UL}, {"4294967296", 0}, {"4294967296000", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(mi::app::ParseWindowHandle(c.text), c.handle) << c.text;
}

}  // namespace
