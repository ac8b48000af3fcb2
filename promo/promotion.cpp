#include "promo/promotion.h"

#include <stdexcept>

#include "platform/shell_open.h"
#include "platform/warning_line.h"

namespace mi::promo {

TPromotion::TPromotion(TViewParts parts, TAddsDownloader& ads,
                       std::unique_ptr<TPromoInfo>& promoList)
    : parts_(std::move(parts)),
      rotation_(*this, ads, promoList, [this](const std::string& url) { beacons_.Request(url); }),
      firstStep_(platform::UiLoop().CreateTimer(kFirstStepMs, [this] { OnTimer(); })),
      steps_(platform::UiLoop().CreateTimer(kStepMs, [this] { OnTimer(); })) {}

void TPromotion::Start() {
  rotation_.Rewind();
  steps_->Stop();
  firstStep_->Start();
}

void TPromotion::Stop() {
  firstStep_->Stop();
  steps_->Stop();
}

void TPromotion::OnTimer() {
  // Before the step shows anything, so every picture stays its full time.
  firstStep_->Stop();
  steps_->Start();
  rotation_.ShowNextPromotion();
}

void TPromotion::OpenCurrentAdd() {
  // Only http and https addresses reach the shell; a failure to open is not
  // the user's concern, only the diagnostics'.
  if (const auto opened = platform::ShellOpenWebAddress(CurrentAddUrl()); !opened)
    platform::WriteWarningLine("The advertisement could not be opened: " + opened.ErrorText());
}

void TPromotion::ShowPromo(const TPromoInfoItem& item) {
  item.AssignPromo(*parts_.promoImage);
  parts_.showPromoPage();
}

void TPromotion::ShowAdPicture(const platform::TRgbaPicture& picture) {
  // A control would show an inconsistent picture as nothing, or read past
  // its pixels; the rotation must hear of it, to drop the ads.
  if (picture.width == 0 || picture.height == 0 ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
    throw std::runtime_error("the banner is no picture");
  parts_.adsImage->ShowPicture(picture);
}

int TPromotion::RunningInterval() const {
  if (firstStep_->IsRunning())
    return kFirstStepMs;
  return steps_->IsRunning() ? kStepMs : 0;
}

}  // namespace mi::promo
