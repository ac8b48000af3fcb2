#include <gtest/gtest.h>

#include "platform/picture_fit.h"

namespace {

using mi::platform::FitCentred;
using mi::platform::TPictureFit;

// Logos, promo pictures and banners in their boxes: own size and centred
// when they fit, smaller in proportion when not, never larger.
TEST(PictureFit, OwnSizeOrSmallerInProportionAndCentred) {
  const struct {
    const char* what;
    int width, height, boxWidth, boxHeight;
    TPictureFit fit;
  } cases[] = {
      {"logo in its box", 106, 106, 106, 106, {0, 0, 106, 106}},
      {"logo on the update page", 106, 106, 110, 110, {2, 2, 106, 106}},
      {"wide partner logo", 200, 60, 106, 106, {0, 37, 106, 32}},
      {"tall partner logo", 60, 200, 106, 106, {37, 0, 32, 106}},
      {"small partner logo", 40, 20, 106, 106, {33, 43, 40, 20}},
      {"largest partner logo", 1024, 1024, 106, 106, {0, 0, 106, 106}},
      {"promo picture", 500, 175, 518, 175, {9, 0, 500, 175}},
      {"banner too tall", 468, 350, 508, 175, {137, 0, 234, 175}},
      {"a line of a picture", 5000, 1, 100, 100, {0, 49, 100, 1}},
      {"empty picture", 0, 10, 106, 106, {}},
      {"empty box", 10, 10, 0, 106, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitCentred(c.width, c.height, c.boxWidth, c.boxHeight), c.fit) << c.what;
}

}  // namespace
