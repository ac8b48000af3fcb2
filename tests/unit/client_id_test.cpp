#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "analytics/client_id.h"
#include "analytics/hardware_id.h"
#include "analytics/hardware_id_prefetch.h"
#include "analytics/linux/hardware_sources.h"
#include "analytics/md5_hex.h"
#include "platform/base64_text.h"
#include "platform/early_work.h"
#include "platform/process.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace mi::analytics {
namespace {

// The id's text, its "=" padding dropped.
std::string DecodeBase64(const std::string& text) { return platform::DecodeBase64(text).value_or(""); }

TEST(ClientIdFor, JoinsTheHardwareIdWithTheEncryptedProductDigest) {
  const std::string hw = MD5Hex("fingerprint");
  const std::string id = ClientIdFor(hw, "255");
  ASSERT_EQ(id.size(), 104u);
  EXPECT_EQ(id.back(), '=');
  EXPECT_NE(id[102], '=') << "one '=' only";
  const std::string text = DecodeBase64(id);
  ASSERT_EQ(text.size(), 77u);
  EXPECT_EQ(text.substr(0, 33), hw + ":");
  EXPECT_EQ(DecodeBase64(text.substr(33)).size(), 32u) << "two cipher blocks";
  EXPECT_EQ(ClientIdFor(hw, "255"), id) << "the same machine, the same id";
  EXPECT_NE(ClientIdFor(MD5Hex("another disk"), "255"), id);
  EXPECT_NE(ClientIdFor(hw, "256").substr(44), id.substr(44)) << "the product changes the cipher part";

  // Without a hardware id the build's key encrypts: ":" and 44 characters.
  const std::string bare = ClientIdFor("", "255");
  ASSERT_EQ(bare.size(), 60u);
  EXPECT_EQ(DecodeBase64(bare).substr(0, 1), ":");
  EXPECT_EQ(DecodeBase64(bare).size(), 45u);
}

TEST(THardwareIdCache, ReportsAFailureOnceAndTriesAgainLater) {
  int computed = 0;
  std::vector<std::string> reports;
  bool fail = true;
  THardwareIdCache cache(
      [&] {
        ++computed;
        if (fail) throw EHardwareSourceError("no sysfs");
        return std::string("text");
      },
      [&](const std::string& errorClass) { reports.push_back(errorClass); });

  EXPECT_EQ(cache.GetHardwareId(), "");
  EXPECT_EQ(reports, std::vector<std::string>{"EHardwareSourceError"});
  fail = false;
  EXPECT_EQ(cache.GetHardwareId(), MD5Hex("text"));
  EXPECT_EQ(cache.GetHardwareId(), MD5Hex("text"));
  EXPECT_EQ(computed, 2) << "computed until it succeeds, then kept";
  EXPECT_EQ(reports.size(), 1u);
}

TEST(HardwareIdPrefetch, EarlyAndLateComputationsAgree) {
  const std::string direct = GetHardwareIdText();
  StartHardwareIdTextEarly();
  EXPECT_EQ(TakeHardwareIdText(), direct);
  // Taken once: the next take computes again, and so does a second early start.
  EXPECT_EQ(TakeHardwareIdText(), direct);
  StartHardwareIdTextEarly();
  EXPECT_EQ(TakeHardwareIdText(), direct);
  // As a step of the start's work thread.
  {
    platform::TEarlyWork work("mi-test-early", {[] {}, HardwareIdTextEarlyStep()});
    EXPECT_EQ(TakeHardwareIdText(), direct);
  }
  // A step that is dropped unrun fails the take instead of keeping it waiting.
  { auto dropped = HardwareIdTextEarlyStep(); }
  EXPECT_THROW(TakeHardwareIdText(), std::future_error);
}

std::string HardwareIdProbe() { return test::BuildDir() + "/tests/unit/hardware_id_probe"; }

TEST(HardwareId, SameForRootAndAnOrdinaryUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the probe as another user";
  const std::string id = MD5Hex(GetHardwareIdText());
  const auto asRoot = platform::RunProcessAndWait({HardwareIdProbe(), id});
  ASSERT_TRUE(asRoot) << asRoot.ErrorText();
  EXPECT_EQ(asRoot->Ok() ? **asRoot : -1, 0);
  // The build folder may lie where nobody cannot reach it: run a copy from
  // a folder every user may enter.
  test::TScratchDir dir("probe");
  const std::string probe = dir.Path() + "/hardware_id_probe";
  std::filesystem::copy_file(HardwareIdProbe(), probe);
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
  std::filesystem::permissions(probe, std::filesystem::perms(0755));
  // nobody: no groups, no capabilities, nothing root may read alone.
  const auto asNobody = platform::RunProcessAndWait(
      {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", probe, id});
  ASSERT_TRUE(asNobody) << asNobody.ErrorText();
  EXPECT_EQ(asNobody->Ok() ? **asNobody : -1, 0);
}

}  // namespace
}  // namespace mi::analytics
