/*
 * Checks that FindResource ignores letter case but matches whole names.
 */
#include <gtest/gtest.h>

#include "platform/resources.h"

namespace {

TEST(Resources, AreFoundWithoutRegardToLetterCase) {
  auto exact = mi::platform::FindResource("WELCOME");
  ASSERT_TRUE(exact);
  auto lower = mi::platform::FindResource("welcome");
  ASSERT_TRUE(lower);
  // The same address, not just equal bytes.
  EXPECT_EQ(exact->data(), lower->data());
  // Skips the non-ASCII byte that opens the PNG signature.
  EXPECT_EQ(exact->substr(1, 3), "PNG");
}

TEST(Resources, UnknownNameIsNotFound) {
  EXPECT_FALSE(mi::platform::FindResource("NO_SUCH_RESOURCE"));
  EXPECT_FALSE(mi::platform::FindResource("WELCOM"));
}

}  // namespace
