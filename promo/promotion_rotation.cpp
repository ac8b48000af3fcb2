#include "promo/promotion_rotation.h"

#include <exception>
#include <stdexcept>

namespace mi::promo {

TPromotionRotation::TPromotionRotation(IPromotionView& view, TAddsDownloader& ads,
                                       std::unique_ptr<TPromoInfo>& promoList, TBeaconRequest requestBeacon)
    : view_(view), ads_(ads), promoList_(promoList), requestBeacon_(std::move(requestBeacon)) {}

void TPromotionRotation::ShowNextPromotion() {
  if (!ads_.Adds().empty()) {
    TAdd* add = nullptr;
    if (!ads_.GetNextAdd(add)) {
      ads_.Reset();
      if (!ads_.GetNextAdd(add)) return;
    }
    if (ShowAdd(*add)) return;
    // One ad that cannot be shown discards them all: the promos take over
    // in this same step, until another ad arrives.
    ads_.ClearAdds();
  }
  ShowNextPromo();
}

bool TPromotionRotation::ShowAdd(const TAdd& add) {
  try {
    if (!add.Picture()) throw std::runtime_error("the banner is not a PNG within the limits");
    view_.ShowAdPicture(*add.Picture());
    FCurrentAddUrl = add.Url();
    // Counted at every showing, not once.
    if (!add.ViewDummyImgUrl().empty()) requestBeacon_(add.ViewDummyImgUrl());
    view_.ShowAdsPage();
    return true;
  } catch (const std::exception&) {
    // A failed showing is silent; the caller drops the ads.
    return false;
  }
}

void TPromotionRotation::ShowNextPromo() {
  if (!promoList_) {
    promoList_ = std::make_unique<TPromoInfo>();
    view_.FillPromoList(*promoList_);
  }
  if (const TPromoInfoItem* item = promoList_->GetNextPromo()) view_.ShowPromo(*item);
}

void TPromotionRotation::Rewind() {
  ads_.Reset();
  if (promoList_) promoList_->LastPromoIndex = 0;
}

}  // namespace mi::promo
