// The window's side of the promotion: the ad fetch at creation, the rotation
// in the top area while the setup downloads, the ad click.
#include <stdexcept>

#include "app/core/product_values.h"
#include "app/wx/main_window.h"
#include "platform/wx/wx_picture.h"
#include "promo/adds_downloader.h"
#include "promo/promo_info.h"
#include "promo/promo_pictures.h"
#include "promo/promotion.h"

namespace mi::app {

namespace {

// An image control of the window: a decoded picture goes in fitted to the
// control's box, which it never grows past.
class TBitmapPicture : public promo::IPictureControl {
 public:
  explicit TBitmapPicture(wxStaticBitmap* image) : image_(image), box_(image->GetSize()) {}
  void ShowPicture(const platform::TRgbaPicture& picture) override {
    const wxBitmap bitmap = platform::BitmapFittedInBox(platform::ImageFromPicture(picture), box_);
    if (!bitmap.IsOk())
      throw std::runtime_error("the picture does not make an image");
    image_->SetBitmap(bitmap);
  }

 private:
  wxStaticBitmap* image_;
  wxSize box_;
};

}  // namespace

void TMainWindow::CreatePromotion() {
  promoPicture_ = std::make_unique<TBitmapPicture>(PromoImage);
  adsPicture_ = std::make_unique<TBitmapPicture>(imgOnlineAdds);
  promo::TPromotion::TViewParts parts{
      promoPicture_.get(),
      adsPicture_.get(),
      [this] { ShowTopPage(tsPromo); },
      [this] { ShowTopPage(tsOnlineAdds); },
      [this](promo::TPromoInfo& list) { FillPromoList(list); },
  };
  promotion_ =
      std::make_unique<promo::TPromotion>(std::move(parts), AddsDownloader(), PromoListSlot());
  // Started once the window is up, where the fetch threads no longer slow its
  // first paint; the ads are usually in when a download starts.
  CallAfter([this] {
    AddsDownloader().DownloadAndCacheAds(GetAdZoneUrl(), kAdsToFetch);
    promo::PromoPictures().Prefetch(kPromoItems);
  });
}

promo::TAddsDownloader& TMainWindow::AddsDownloader() {
  return promo::GetAddsDownloader();
}

std::unique_ptr<promo::TPromoInfo>& TMainWindow::PromoListSlot() {
  return promo::PromoInfoSlot();
}

void TMainWindow::FillPromoList(promo::TPromoInfo& list) {
  list.AddItems(kPromoItems);
}

void TMainWindow::StartPromotion() {
  promotion_->Start();
}

void TMainWindow::StopPromotion() {
  promotion_->Stop();
}

void TMainWindow::timerPromoTimer() {
  promotion_->OnTimer();
}

void TMainWindow::ShowNextPromotion() {
  promotion_->ShowNextPromotion();
}

void TMainWindow::imgOnlineAddsClick() {
  promotion_->OpenCurrentAdd();
}

const std::string& TMainWindow::CurrentAddUrl() const {
  return promotion_->CurrentAddUrl();
}

}  // namespace mi::app
