#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/png_decoder.h"
#include "promo/adds_downloader.h"
#include "promo/promo_info.h"

namespace mi::promo {

// What one rotation step needs of the window.
class IPromotionView {
 public:
  virtual ~IPromotionView() = default;
  virtual void FillPromoList(TPromoInfo& list) = 0;
  // The picture into the promo page's image, and that page on top.
  virtual void ShowPromo(const TPromoInfoItem& item) = 0;
  // The banner into the ad page's image; throws when it cannot be shown.
  virtual void ShowAdPicture(const platform::TRgbaPicture& picture) = 0;
  virtual void ShowAdsPage() = 0;
};

// The rotation's steps: online ads while there are any, the built-in
// pictures otherwise. Runs on the UI thread.
class TPromotionRotation {
 public:
  using TBeaconRequest = std::function<void(const std::string& url)>;

  TPromotionRotation(IPromotionView& view, TAddsDownloader& ads, std::unique_ptr<TPromoInfo>& promoList,
                     TBeaconRequest requestBeacon);

  void ShowNextPromotion();
  // Before a new start: the first ad next, and the promos resume after the
  // first picture once the list exists.
  void Rewind();

  // The click-through address of the ad on show.
  const std::string& CurrentAddUrl() const { return FCurrentAddUrl; }

 private:
  // False when the ad could not be shown.
  bool ShowAdd(const TAdd& add);
  void ShowNextPromo();

  IPromotionView& view_;
  TAddsDownloader& ads_;
  std::unique_ptr<TPromoInfo>& promoList_;
  TBeaconRequest requestBeacon_;
  std::string FCurrentAddUrl;
};

}  // namespace mi::promo
