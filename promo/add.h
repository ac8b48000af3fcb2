#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/png_decoder.h"

namespace mi::promo {

// One banner ad, held in memory for the run.
class TAdd {
 public:
  // The banner, decoded once by the fetch thread; none when its bytes were
  // not a PNG within the banner limits, so that showing it fails.
  const std::optional<platform::TRgbaPicture>& Picture() const { return FPicture; }
  void SetPicture(std::optional<platform::TRgbaPicture> picture) { FPicture = std::move(picture); }
  const std::string& Url() const { return FUrl; }
  void SetUrl(std::string url) { FUrl = std::move(url); }
  // The view beacon; may be empty.
  const std::string& ViewDummyImgUrl() const { return FViewDummyImgUrl; }
  void SetViewDummyImgUrl(std::string url) { FViewDummyImgUrl = std::move(url); }

 private:
  std::optional<platform::TRgbaPicture> FPicture;
  std::string FUrl;
  std::string FViewDummyImgUrl;
};

// The ads in the order they arrived; the list owns them.
using TAddList = std::vector<std::unique_ptr<TAdd>>;

}  // namespace mi::promo
