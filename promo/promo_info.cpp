#include "promo/promo_info.h"

#include <string>

#include "platform/resources.h"

namespace mi::promo {

TPromoInfoItem::TPromoInfoItem(std::int32_t promoIndex) : Index_(promoIndex) {
  const std::string name = "PROMO_" + std::to_string(promoIndex);
  auto bytes = platform::FindResource(name);
  if (!bytes) throw EPromoPicture("no promo picture " + name);
  auto picture = platform::DecodePng(*bytes);
  if (!picture) throw EPromoPicture("promo picture " + name + " does not decode");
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
