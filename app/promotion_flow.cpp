// The window's side of the promotion: the ad fetch at creation, the rotation
// in the top area while the setup downloads, the ad click.
#include "app/base_main_form.h"
#include "app/core/product_values.h"
#include "promo/adds_downloader.h"
#include "promo/promo_info.h"
#include "promo/promo_pictures.h"
#include "promo/wx/promotion.h"

namespace mi::app {

void TfmBaseMainForm::CreatePromotion() {
  promo::TPromotion::TWindowParts parts{
      tsPromo,
      PromoImage,
      tsOnlineAdds,
      imgOnlineAdds,
      &timerPromo,
      [this](wxWindow* page) { ShowTopPage(page); },
      [this](promo::TPromoInfo& list) { FillPromoList(list); },
  };
  promotion_ = std::make_unique<promo::TPromotion>(std::move(parts), AddsDownloader(), PromoListSlot());
  // Started once the window is up, where the fetch threads no longer slow its
  // first paint; the ads are usually in when a download starts.
  CallAfter([this] {
    AddsDownloader().DownloadAndCacheAds(GetAdZoneUrl(), kAdsToFetch);
    promo::PromoPictures().Prefetch(kPromoItems);
  });
}

promo::TAddsDownloader& TfmBaseMainForm::AddsDownloader() { return promo::GetAddsDownloader(); }

std::unique_ptr<promo::TPromoInfo>& TfmBaseMainForm::PromoListSlot() { return promo::PromoInfoSlot(); }

void TfmBaseMainForm::FillPromoList(promo::TPromoInfo& list) { list.AddItems(kPromoItems); }

void TfmBaseMainForm::StartPromotion() { promotion_->Start(); }

void TfmBaseMainForm::StopPromotion() { promotion_->Stop(); }

void TfmBaseMainForm::timerPromoTimer() { promotion_->OnTimer(); }

void TfmBaseMainForm::ShowNextPromotion() { promotion_->ShowNextPromotion(); }

void TfmBaseMainForm::imgOnlineAddsClick() { promotion_->OpenCurrentAdd(); }

const std::string& TfmBaseMainForm::CurrentAddUrl() const { return promotion_->CurrentAddUrl(); }

}  // namespace mi::app
