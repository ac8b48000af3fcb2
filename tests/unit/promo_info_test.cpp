#include <gtest/gtest.h>

#include "promo/promo_info.h"

namespace {

using mi::promo::TPromoInfo;

// There are ten pictures: asking for an eleventh fails at it and keeps the
// ten before it, and the rotation goes on with those.
TEST(PromoInfo, AMissingPictureLeavesTheOnesBeforeItListed) {
  TPromoInfo list;
  EXPECT_EQ(list.GetNextPromo(), nullptr) << "an empty list has nothing to show";
  list.AddItems(4);
  EXPECT_THROW(list.AddItems(7), mi::promo::EPromoPicture);
  ASSERT_EQ(list.PromotionCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(list.GetPromoItem(i)->Index(), i + 1);
  EXPECT_EQ(list.GetPromoItem(10), nullptr);
  EXPECT_EQ(list.GetPromoItem(-1), nullptr);

  list.LastPromoIndex = 8;
  EXPECT_EQ(list.GetNextPromo()->Index(), 10);
  EXPECT_EQ(list.GetNextPromo()->Index(), 1) << "wraps to the first";
  EXPECT_EQ(list.GetPromoItem(0)->ImageGraphic().width, 500u);
}

}  // namespace
