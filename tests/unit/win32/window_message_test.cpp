#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <thread>

#include "platform/window_message.h"
#include "test_window.h"

namespace {

using mi::platform::PostWindowMessage;
using mi::platform::WindowExists;

TEST(Win32WindowMessage, ReachesARealWindowWithBothParametersZero) {
  mi::test::TTestWindow window;
  ASSERT_NE(window.Handle(), nullptr) << mi::test::kNoWindow;
  EXPECT_TRUE(WindowExists(window.Id()));
  // Posted from another thread, as from another program: only the queue is shared.
  mi::platform::TStatus posted;
  std::thread([&] { posted = PostWindowMessage(window.Id(), 1221); }).join();
  ASSERT_TRUE(posted) << posted.ErrorText();
  mi::test::PumpMessages();
  const auto noted = window.Noted(1221);
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].wParam, 0u);
  EXPECT_EQ(noted[0].lParam, 0);
}

TEST(Win32WindowMessage, HandlesThatAreNoWindowAreRefused) {
  mi::test::TTestWindow gone;
  const unsigned long goneId = gone.Id();
  gone.Destroy();
  // A handle of another kind: an event, named by its number. Window
  // handles are the session's, and a small number without a high word names
  // whatever window holds that index (wine matches it by the index alone):
  // when another program's window does, the number is a window's too, and
  // says nothing here.
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const auto eventId = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(event));
  const bool eventNamesAWindow = ::GetWindowThreadProcessId(reinterpret_cast<HWND>(event), nullptr) != 0;
  const unsigned long cases[] = {0, goneId, eventId, 0x12345678, 0xFFFFFFFF};
  for (unsigned long id : cases) {
    if (id == eventId && eventNamesAWindow) continue;
    EXPECT_FALSE(WindowExists(id)) << id;
    const auto posted = PostWindowMessage(id, 1221);
    EXPECT_FALSE(posted) << id;
    if (!posted) {
      EXPECT_NE(posted.ErrorText(), "") << id;
    }
  }
  ::CloseHandle(event);
}

}  // namespace
