#pragma once

#include <thread>

namespace mi::platform {

// Loads the font configuration on a thread of its own while the toolkit
// starts, so the window's first text does not wait for it on the UI thread.
// The loaded configuration is the process's, which the toolkit then uses.
class TFontConfigWarmup {
 public:
  TFontConfigWarmup();
  ~TFontConfigWarmup();
  TFontConfigWarmup(const TFontConfigWarmup&) = delete;
  TFontConfigWarmup& operator=(const TFontConfigWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace mi::platform
