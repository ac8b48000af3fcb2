#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/background_thread.h"
#include "platform/early_work.h"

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

// The start's side work: its steps in their order, on one thread of its
// own, past a step that throws; done when the holder goes.
TEST(EarlyWork, RunsItsStepsInOrderOnOneNamedThread) {
  std::vector<std::string> ran;
  std::vector<std::thread::id> threads;
  {
    auto step = [&](const char* name) {
      return [&, name] {
        ran.push_back(name);
        threads.push_back(std::this_thread::get_id());
      };
    };
    mi::platform::TEarlyWork work("mi-test-early", {step("fonts"), [] { throw std::runtime_error("lost"); },
                                                     [&] { ran.push_back(mi::platform::CurrentThreadName()); },
                                                     step("id")});
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"fonts", "mi-test-early", "id"}));
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[0], threads[1]);
  EXPECT_NE(threads[0], std::this_thread::get_id());
}

}  // namespace
