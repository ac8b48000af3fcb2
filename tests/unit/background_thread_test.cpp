#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/background_thread.h"

namespace {

// Names as the system keeps them, read back on the named thread itself.
TEST(BackgroundThread, NamesReadBackCutTo15Characters) {
  struct {
    const char* given;
    const char* kept;
    bool background;
  } cases[] = {
      {"mi-reaper", "mi-reaper", false},
      {"mi-a-much-longer-name", "mi-a-much-longe", false},
      {"mi-analytics", "mi-analytics", true},
  };
  for (const auto& c : cases) {
    std::string name;
    std::thread([&] {
      if (c.background)
        mi::platform::MarkCurrentThreadBackground(c.given);
      else
        mi::platform::NameCurrentThread(c.given);
      name = mi::platform::CurrentThreadName();
    }).join();
    EXPECT_EQ(name, c.kept) << c.given;
  }
}

}  // namespace
