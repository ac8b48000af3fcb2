#include "promo/wx/promotion.h"

#include <wx/image.h>

#include <stdexcept>

#include "platform/shell_open.h"
#include "platform/warning_line.h"
#include "platform/wx/wx_picture.h"

namespace mi::promo {

namespace {

// The promo image control: a decoded picture goes in fitted to its box.
class TStaticBitmapControl : public IPictureControl {
 public:
  TStaticBitmapControl(wxStaticBitmap* image, wxSize box) : image_(image), box_(box) {}
  void ShowPicture(const platform::TRgbaPicture& picture) override {
    image_->SetBitmap(platform::BitmapFittedInBox(platform::ImageFromPicture(picture), box_));
  }

 private:
  wxStaticBitmap* image_;
  wxSize box_;
};

}  // namespace

TPromotion::TPromotion(TWindowParts parts, TAddsDownloader& ads, std::unique_ptr<TPromoInfo>& promoList)
    : parts_(std::move(parts)),
      promoBox_(parts_.promoImage->GetSize()),
      adsBox_(parts_.adsImage->GetSize()),
      rotation_(*this, ads, promoList, [this](const std::string& url) { beacons_.Request(url); }) {}

void TPromotion::Start() {
  rotation_.Rewind();
  parts_.timer->Stop();
  parts_.timer->Start(kFirstStepMs);
}

void TPromotion::Stop() { parts_.timer->Stop(); }

void TPromotion::OnTimer() {
  // Before the step shows anything, so every picture stays its full time.
  parts_.timer->Start(kStepMs);
  rotation_.ShowNextPromotion();
}

void TPromotion::OpenCurrentAdd() {
  // Only http and https addresses reach the opener, as one argument; a
  // failure to open is not the user's concern, only the diagnostics'.
  if (const auto opened = platform::ShellOpenWebAddress(CurrentAddUrl()); !opened)
    platform::WriteWarningLine("The advertisement could not be opened: " + opened.ErrorText());
}

void TPromotion::ShowPromo(const TPromoInfoItem& item) {
  TStaticBitmapControl control(parts_.promoImage, promoBox_);
  item.AssignPromo(control);
  parts_.showTopPage(parts_.promoPage);
}

void TPromotion::ShowAdPicture(const platform::TRgbaPicture& picture) {
  const wxBitmap bitmap = platform::BitmapFittedInBox(platform::ImageFromPicture(picture), adsBox_);
  if (!bitmap.IsOk()) throw std::runtime_error("the banner does not make an image");
  parts_.adsImage->SetBitmap(bitmap);
}

}  // namespace mi::promo
