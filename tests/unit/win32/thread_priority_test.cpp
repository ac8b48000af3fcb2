/*
 * Checks that naming a thread leaves its priority at normal and that marking it as background
 * lowers it.
 */
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <thread>

#include "platform/background_thread.h"

namespace {

TEST(Win32BackgroundThread, RunsBelowNormalPriority) {
  int named = 0;
  int background = 0;
  // A thread of its own, so the lowered priority ends with it.
  std::thread([&] {
    mi::platform::NameCurrentThread("mi-test-named");
    named = ::GetThreadPriority(::GetCurrentThread());
    mi::platform::MarkCurrentThreadBackground("mi-test-low");
    background = ::GetThreadPriority(::GetCurrentThread());
  }).join();
  EXPECT_EQ(named, THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(background, THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace
