#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/statbmp.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "promo/beacon_sender.h"
#include "promo/promotion_rotation.h"

namespace mi::promo {

// The rotation on the window's top area: the promo and ad pages with their
// images, the promotion timer, the ad click.
class TPromotion : private IPromotionView {
 public:
  struct TWindowParts {
    wxWindow* promoPage;
    wxStaticBitmap* promoImage;
    wxWindow* adsPage;
    wxStaticBitmap* adsImage;
    wxTimer* timer;
    std::function<void(wxWindow* page)> showTopPage;
    std::function<void(TPromoInfo& list)> fillPromoList;
  };

  TPromotion(TWindowParts parts, TAddsDownloader& ads, std::unique_ptr<TPromoInfo>& promoList);

  // First step at the next tick (1 ms), then one every ten seconds.
  void Start();
  void Stop();
  // The timer's tick: the interval back to ten seconds, then one step.
  void OnTimer();
  void ShowNextPromotion() { rotation_.ShowNextPromotion(); }
  // Opens the ad on show in the browser, when its address is a web address.
  void OpenCurrentAdd();
  const std::string& CurrentAddUrl() const { return rotation_.CurrentAddUrl(); }

  static constexpr int kFirstStepMs = 1;
  static constexpr int kStepMs = 10000;

 private:
  void FillPromoList(TPromoInfo& list) override { parts_.fillPromoList(list); }
  void ShowPromo(const TPromoInfoItem& item) override;
  void ShowAdPicture(const platform::TRgbaPicture& picture) override;
  void ShowAdsPage() override { parts_.showTopPage(parts_.adsPage); }

  TWindowParts parts_;
  // The image controls' boxes, which a picture never grows past.
  wxSize promoBox_;
  wxSize adsBox_;
  // Before the rotation, which may queue beacons until it goes.
  TBeaconSender beacons_;
  TPromotionRotation rotation_;
};

}  // namespace mi::promo
