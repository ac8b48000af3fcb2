#pragma once

#include <string>

#include "profile/const_interface.h"

namespace mi::test {

// The product values the wizard's window hands the profile, for programs
// without a window; the analytics hits carry them.
class TProductValues : public profile::IConstInterface {
 public:
  std::string ReadTrackID() const override { return "UA-12345678-1"; }
  std::string ReadBaseSiteUrl() const override { return "http://site.test/"; }
  std::string ReadShortName() const override { return "Merquill"; }
  std::string ReadDisplayName() const override { return "Vantrelle Cartora mini-installer"; }
  std::string ReadProductCode() const override { return "cartora_merquill"; }
};

}  // namespace mi::test
