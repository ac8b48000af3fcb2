#include "promo/add_download_thread.h"

#include <exception>

#include "platform/background_thread.h"
#include "platform/local_clock.h"
#include "platform/ui_loop.h"
#include "promo/ad_zone_page.h"

namespace mi::promo {

std::int64_t LocalClockSeconds() { return platform::LocalClockSeconds(); }

TAddDownloadThread::TAddDownloadThread(std::string downloadUrl, TOnTerminate onTerminate,
                                       TAdFetchLimits limits)
    : FDownloadUrl(std::move(downloadUrl)), onTerminate_(std::move(onTerminate)), limits_(limits) {}

TAddDownloadThread::~TAddDownloadThread() {
  if (thread_.joinable()) {
    Abort();
    thread_.join();
  }
}

void TAddDownloadThread::Start() {
  thread_ = std::thread([this] {
    platform::NameCurrentThread("ad-fetch");
    Execute();
  });
}

void TAddDownloadThread::Abort() {
  request_.Cancel();
  sync_.Abandon();
}

void TAddDownloadThread::Fetch(const std::string& url, const net::TReplyLimits& limits, std::string& out) {
  out.clear();
  net::TStringSink sink(out);
  request_.SetReplyLimits(limits);
  request_.SetFileStream(&sink);
  std::string unused;
  const auto got = request_.Get(url, "", unused);
  request_.SetFileStream(nullptr);
  if (!got) throw net::EWinInetException(got.ErrorText(), got.ErrorCode());
}

void TAddDownloadThread::Execute() {
  // Every failure here is silent: the thread simply yields no ad.
  try {
    const std::string t = std::to_string(LocalClockSeconds());
    std::string bytes;
    Fetch(FDownloadUrl + "&cb=" + t + "&n=" + t, limits_.zone, bytes);
    const TAdZonePage page = ParseAdZonePage(bytes);
    FAdd = std::make_unique<TAdd>();
    try {
      FAdd->SetUrl(page.clickUrl);
      FAdd->SetViewDummyImgUrl(page.beaconUrl);
      std::string banner;
      if (!page.bannerUrl.empty()) Fetch(page.bannerUrl, limits_.banner, banner);
      if (banner.empty()) {
        FAdd.reset();
      } else {
        // Decoded once, here: the rotation shows an ad many times, on the
        // UI thread. A banner that does not decode still makes an ad, whose
        // first showing drops the ads for the built-in pictures.
        FAdd->SetPicture(platform::DecodePng(banner, kBannerPngLimits));
      }
    } catch (const std::exception&) {
      FAdd.reset();
    }
  } catch (const std::exception&) {
    // No zone page: no ad.
  }
  // Abandoned (the downloader is going away): the ad stays here and goes
  // with this object.
  try {
    (void)sync_.Call([this] { onTerminate_(*this); });
  } catch (const std::exception&) {
    // The handler's own failure must not end the program from a worker.
  }
  finished_.store(true);
  // Wakes a UI thread that waits for the fetches to end.
  platform::UiLoop().Post([] {});
}

}  // namespace mi::promo
