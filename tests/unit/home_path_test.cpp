/*
 * Sets HOME to a known folder, runs ExpandHomePath over a table of paths, then puts HOME back as
 * it was for later tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/home_path.h"

namespace {

TEST(HomePath, OnlyALeadingTildeFolderIsExpanded) {
  const char* old = std::getenv("HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  ::setenv("HOME", "/home/tester", 1);
  struct Case {
    const char* path;
    const char* expanded;
  } cases[] = {
      {"~/.local/share/registry", "/home/tester/.local/share/registry"},
      {"~", "/home/tester"},
      {"/var/lib/registry", "/var/lib/registry"},
      {"~other/registry", "~other/registry"},
      {"a/~/b", "a/~/b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mi::platform::ExpandHomePath(c.path), c.expanded) << c.path;
  }
  // A HOME that was unset is unset again, not left empty.
  old ? ::setenv("HOME", saved.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
