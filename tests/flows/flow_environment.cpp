/*
 * Points the analytics tracker at a local collect server and supplies the product values before
 * the flow tests run, and undoes both afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "analytics/tracker.h"
#include "net/collect_server.h"
#include "profile/constants.h"
#include "support/product_values.h"

namespace {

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
    // The tracker goes first, while its server and the product values still exist.
    mi::analytics::ShutdownGoogleAnalyticTracker();
    sink_.reset();
    mi::profile::TConstants::GetInstance().SetConstInterface(nullptr);
  }

 private:
  mi::test::TProductValues values_;
  std::unique_ptr<mi::test::TCollectServer> sink_;
};

// Registered during static initialization, before main runs the tests; GoogleTest owns and deletes
// the object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TFlowEnvironment);

}  // namespace
