#include <gtest/gtest.h>

#include <string>

#include "platform/resources.h"
#include "promo/promo_info.h"
#include "promo/promo_pictures.h"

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

// Decoded ahead on a thread of their own: each list gets the picture of its
// index, as decoding it there would give; a second list, too, and an index
// past the resources none.
TEST(PromoPictures, PrefetchedPicturesAreTheResourcesOwn) {
  mi::promo::TPromoPictures pictures;
  pictures.Prefetch(10);
  for (int round = 0; round < 2; ++round) {
    for (int index : {10, 1, 5}) {
      const auto expected = mi::platform::DecodePng(*mi::platform::FindResource("PROMO_" + std::to_string(index)));
      const auto taken = pictures.Take(index);
      ASSERT_TRUE(taken && expected) << index;
      EXPECT_EQ(taken->width, expected->width);
      EXPECT_EQ(taken->height, expected->height);
      EXPECT_EQ(taken->rgba, expected->rgba) << index;
    }
  }
  EXPECT_FALSE(pictures.Take(11));
}

}  // namespace
