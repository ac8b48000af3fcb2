#include "promo/promo_info.h"

#include <string>

#include "promo/promo_pictures.h"

namespace mi::promo {

TPromoInfoItem::TPromoInfoItem(std::int32_t promoIndex) : Index_(promoIndex) {
  // Decoded ahead, off the UI thread, where the window started that.
  auto picture = PromoPictures().Take(promoIndex);
  if (!picture)
    throw EPromoPicture("promo picture PROMO_" + std::to_string(promoIndex) + " is missing or does not decode");
  ImageGraphic_ = std::move(*picture);
}

void TPromoInfo::AddItems(std::int32_t count) {
  // One at a time: a picture that fails leaves the ones before it listed.
  for (std::int32_t i = 0; i < count; ++i) {
    fList.push_back(std::make_unique<TPromoInfoItem>(PromotionCount() + 1));
  }
}

const TPromoInfoItem* TPromoInfo::GetNextPromo() {
  ++LastPromoIndex;
  if (LastPromoIndex > PromotionCount() - 1) LastPromoIndex = 0;
  return GetPromoItem(LastPromoIndex);
}

const TPromoInfoItem* TPromoInfo::GetPromoItem(std::int32_t index) const {
  if (index < 0 || index >= PromotionCount()) return nullptr;
  return fList[index].get();
}

std::unique_ptr<TPromoInfo>& PromoInfoSlot() {
  static std::unique_ptr<TPromoInfo> list;
  return list;
}

}  // namespace mi::promo
