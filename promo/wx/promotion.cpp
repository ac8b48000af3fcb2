#include "promo/wx/promotion.h"

#include <wx/image.h>

#include <stdexcept>

#include "platform/shell_open.h"
#include "platform/warning_line.h"
#include "platform/wx/wx_picture.h"

namespace mi::promo {

namespace {

// The promo image control: a decoded picture goes in as it is.
class TStaticBitmapControl : public IPictureControl {
 public:
  explicit TStaticBitmapControl(wxStaticBitmap* image) : image_(image) {}
  void ShowPicture(const platform::TRgbaPicture& picture) override {
    image_->SetBitmap(platform::BitmapFromPicture(picture));
  }

 private:
  wxStaticBitmap* image_;
};

}  // namespace

TPromotion::TPromotion(TWindowParts parts, TAddsDownloader& ads, std::unique_ptr<TPromoInfo>& promoList)
    : parts_(std::move(parts)),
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
  TStaticBitmapControl control(parts_.promoImage);
  item.AssignPromo(control);
  parts_.showTopPage(parts_.promoPage);
}

void TPromotion::ShowAdPicture(const platform::TRgbaPicture& picture) {
  wxImage image = platform::ImageFromPicture(picture);
  if (!image.IsOk()) throw std::runtime_error("the banner does not make an image");
  // The banner fills its control, whatever its own size.
  const wxSize size = parts_.adsImage->GetSize();
  if (image.GetSize() != size) image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
  parts_.adsImage->SetBitmap(wxBitmap(image));
}

}  // namespace mi::promo
