#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mi::promo {

// One banner ad, held in memory for the run.
class TAdd {
 public:
  // The banner picture's bytes exactly as downloaded; decoded at each showing.
  const std::string& PictureData() const { return FPictureData; }
  std::string& PictureData() { return FPictureData; }
  const std::string& Url() const { return FUrl; }
  void SetUrl(std::string url) { FUrl = std::move(url); }
  // The view beacon, its "&amp;" entities made bare; may be empty.
  const std::string& ViewDummyImgUrl() const { return FViewDummyImgUrl; }
  void SetViewDummyImgUrl(std::string url) { FViewDummyImgUrl = std::move(url); }

 private:
  std::string FPictureData;
  std::string FUrl;
  std::string FViewDummyImgUrl;
};

// The ads in the order they arrived; the list owns them.
using TAddList = std::vector<std::unique_ptr<TAdd>>;

}  // namespace mi::promo
