#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui_loop.h"
#include "promo/beacon_sender.h"
#include "promo/promo_info.h"
#include "promo/promotion_rotation.h"

namespace mi::promo {

// The rotation on the window's top area: the promo and ad images, the
// promotion timer on the UI loop. The pictures come decoded (the promo list
// decodes once, the ad fetch threads decode their banners); each view shows
// them in its own picture controls. The view wires the ad image's click to
// OpenCurrentAdd. UI thread only, with the UI loop installed.
class TPromotion : private IPromotionView {
 public:
  struct TViewParts {
    IPictureControl* promoImage;
    // Throws when it cannot show the picture, so the rotation drops the ads.
    IPictureControl* adsImage;
    std::function<void()> showPromoPage;  // the view puts the promo page on top
    std::function<void()> showAdsPage;
    std::function<void(TPromoInfo& list)> fillPromoList;
  };

  TPromotion(TViewParts parts, TAddsDownloader& ads, std::unique_ptr<TPromoInfo>& promoList);

  // First step at the next tick (1 ms), then one every ten seconds.
  void Start();
  void Stop();
  // The timer's tick: the steps' interval from here on, then one step.
  void OnTimer();
  void ShowNextPromotion() { rotation_.ShowNextPromotion(); }
  // Opens the ad on show in the browser, when its address is a web address.
  void OpenCurrentAdd();
  const std::string& CurrentAddUrl() const { return rotation_.CurrentAddUrl(); }
  // The interval of the timer that runs, 0 when stopped.
  int RunningInterval() const;

  static constexpr int kFirstStepMs = 1;
  static constexpr int kStepMs = 10000;

 private:
  void FillPromoList(TPromoInfo& list) override { parts_.fillPromoList(list); }
  void ShowPromo(const TPromoInfoItem& item) override;
  void ShowAdPicture(const platform::TRgbaPicture& picture) override;
  void ShowAdsPage() override { parts_.showAdsPage(); }

  TViewParts parts_;
  // Before the rotation, which may queue beacons until it goes.
  TBeaconSender beacons_;
  TPromotionRotation rotation_;
  // The first step's short interval, then the steps' own; after the
  // rotation, so that no tick outlives it.
  std::unique_ptr<platform::IUiTimer> firstStep_;
  std::unique_ptr<platform::IUiTimer> steps_;
};

}  // namespace mi::promo
