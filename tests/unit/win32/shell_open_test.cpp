#include <gtest/gtest.h>

#include "platform/shell_open.h"

namespace {

// Refused before the shell sees them: the shell would run a program, open a
// file or folder, or start a script for any of these. (No test opens a real
// address: that would start a browser.)
TEST(Win32ShellOpen, OnlyWebAddressesReachTheShell) {
  const char* refused[] = {
      "C:\\Windows\\System32\\calc.exe",
      "calc",
      "file:///C:/Windows/win.ini",
      "\\\\server\\share\\setup.exe",
      "javascript:alert(1)",
      "ms-settings:",
      "mailto:a@b.test",
      "http://",
      " http://a/",
      "http://a/\r\nb",
      "",
  };
  for (const char* address : refused) {
    const auto opened = mi::platform::ShellOpenWebAddress(address);
    EXPECT_FALSE(opened) << address;
    if (!opened) {
      EXPECT_EQ(opened.ErrorText(), "Only http and https addresses are opened") << address;
    }
  }
  EXPECT_TRUE(mi::platform::IsOpenableWebAddress("HTTPS://example.test/a b?q=1&r='2'"));
}

}  // namespace
