/*
 * Compares the ids the open window reports with ones computed here from this machine's own
 * hardware text, so the test expects no fixed machine value.
 */
#include "analytics/client_id.h"
#include "analytics/hardware_id.h"
#include "analytics/md5_hex.h"
#include "gui_support.h"

namespace mi::test {
namespace {

TEST_F(WizardTest, WindowBuildsTheClientIdFromThisMachine) {
  auto& f = Open();
  const std::string hardwareId = analytics::MD5Hex(analytics::GetHardwareIdText());
  EXPECT_EQ(f.GetHardwareId(), hardwareId);
  const std::string clientId = f.GetClientId();
  EXPECT_EQ(clientId.size(), 104u);
  EXPECT_EQ(clientId, analytics::ClientIdFor(hardwareId, "255"));
}

}  // namespace
}  // namespace mi::test
