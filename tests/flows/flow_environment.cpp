#include <gtest/gtest.h>

#include <memory>

#include "analytics/tracker.h"
#include "net/collect_server.h"
#include "profile/const_interface.h"
#include "profile/constants.h"

namespace {

// The product values the window would hand in, which the analytics hits
// carry.
class TProductValues : public mi::profile::IConstInterface {
 public:
  std::string ReadTrackID() const override { return "UA-11112222-3"; }
  std::string ReadBaseSiteUrl() const override { return "http://site.test/"; }
  std::string ReadShortName() const override { return "Cartora mini-installer"; }
  std::string ReadDisplayName() const override { return "Vantrelle Cartora mini-installer"; }
  std::string ReadProductCode() const override { return "cartora_merquill"; }
};

// The flows' analytics hits go to a collect server of this process, never
// to the demo's ports.
class TFlowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    mi::profile::TConstants::GetInstance().SetConstInterface(&values_);
    sink_ = std::make_unique<mi::test::TCollectServer>();
    mi::analytics::TTrackerSetup setup;
    setup.collectHost = sink_->Host();
    mi::analytics::SetGoogleAnalyticTrackerSetup(setup);
  }
  void TearDown() override {
    mi::analytics::ShutdownGoogleAnalyticTracker();
    sink_.reset();
    mi::profile::TConstants::GetInstance().SetConstInterface(nullptr);
  }

 private:
  TProductValues values_;
  std::unique_ptr<mi::test::TCollectServer> sink_;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TFlowEnvironment);

}  // namespace
