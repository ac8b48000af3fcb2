#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/png_decoder.h"

namespace mi::promo {

// A built-in promo picture that is missing or does not decode.
class EPromoPicture : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a decoded picture is shown; the window's image control.
class IPictureControl {
 public:
  virtual ~IPictureControl() = default;
  virtual void ShowPicture(const platform::TRgbaPicture& picture) = 0;
};

// One built-in promo picture, decoded once when it is made.
class TPromoInfoItem {
 public:
  // Decodes the resource "PROMO_<index>"; throws EPromoPicture.
  explicit TPromoInfoItem(std::int32_t promoIndex);

  std::int32_t Index() const { return Index_; }
  const platform::TRgbaPicture& ImageGraphic() const { return ImageGraphic_; }
  void AssignPromo(IPictureControl& image) const { image.ShowPicture(ImageGraphic_); }

 private:
  std::int32_t Index_;
  platform::TRgbaPicture ImageGraphic_;
};

// The built-in promo pictures in the order they were added, with the
// position of the one shown last.
class TPromoInfo {
 public:
  // Appends count pictures, numbered on from the list's count.
  void AddItems(std::int32_t count);
  // The picture after the last one shown, wrapping to the first.
  const TPromoInfoItem* GetNextPromo();
  const TPromoInfoItem* GetPromoItem(std::int32_t index) const;
  std::int32_t PromotionCount() const { return static_cast<std::int32_t>(fList.size()); }

  std::int32_t LastPromoIndex = -1;  // -1: none shown yet

 private:
  std::vector<std::unique_ptr<TPromoInfoItem>> fList;
};

// The process's promo list: empty until the rotation's first promo step
// fills it; it then lives until the process ends.
std::unique_ptr<TPromoInfo>& PromoInfoSlot();

}  // namespace mi::promo
