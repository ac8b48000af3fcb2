#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>

#include "helpers/scratch_dir.h"
#include "platform/temp_files.h"

namespace {

using mi::platform::CreateUniqueTempFile;
using mi::platform::PrivateTempFolder;
using mi::test::TScratchDir;

std::string OwnFolderName() { return "mi-" + std::to_string(::geteuid()); }

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

TEST(TempFiles, PrivateFolderIsMadeOnceWithOwnerOnlyAccess) {
  TScratchDir base("tmp");
  auto made = PrivateTempFolder(base.Path());
  ASSERT_TRUE(made.Ok()) << made.error;
  EXPECT_EQ(made.path, base / OwnFolderName());
  EXPECT_EQ(ModeOf(made.path) & 07777, 0700u);

  auto again = PrivateTempFolder(base.Path() + "/");
  ASSERT_TRUE(again.Ok()) << again.error;
  EXPECT_EQ(again.path, made.path);
}

TEST(TempFiles, PrivateFolderBaseComesFromTmpdir) {
  TScratchDir base("tmp");
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  ::setenv("TMPDIR", base.Path().c_str(), 1);
  auto fromEnv = PrivateTempFolder();
  ::setenv("TMPDIR", "relative/dir", 1);
  auto relative = PrivateTempFolder();
  old ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");

  EXPECT_EQ(fromEnv.path, base / OwnFolderName());
  EXPECT_EQ(relative.path, "/tmp/" + OwnFolderName());
}

TEST(TempFiles, UnsafePrivateFolderIsRefused) {
  struct Case {
    const char* what;
    void (*prepare)(const std::string& folder, const std::string& elsewhere);
    const char* reason;
  } cases[] = {
      {"a link to our own folder",
       [](const std::string& folder, const std::string& elsewhere) {
         ::mkdir(elsewhere.c_str(), 0700);
         ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);
       },
       "cannot be used"},
      {"a file", [](const std::string& folder, const std::string&) { mi::test::WriteWholeFile(folder, "x"); },
       "cannot be used"},
      {"open to others",
       [](const std::string& folder, const std::string&) {
         ::mkdir(folder.c_str(), 0700);
         ::chmod(folder.c_str(), 0755);
       },
       "open to other users"},
      {"owned by another user",
       [](const std::string& folder, const std::string&) {
         ::mkdir(folder.c_str(), 0700);
         if (::chown(folder.c_str(), 4242, 4242) != 0) GTEST_SKIP() << "needs root to hand a folder away";
       },
       "another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TScratchDir base("tmp");
    c.prepare(base / OwnFolderName(), base / "elsewhere");
    if (::testing::Test::IsSkipped()) continue;
    auto refused = PrivateTempFolder(base.Path());
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.path, "");
    EXPECT_NE(refused.error.find(c.reason), std::string::npos) << refused.error;
  }
}

TEST(TempFiles, UniqueFilesAreNewPrivateAndNamedLikeTheSystemNamesThem) {
  TScratchDir dir("tmp");
  auto first = CreateUniqueTempFile(dir.Path(), "qx_");
  auto second = CreateUniqueTempFile(dir.Path(), "qx_");
  ASSERT_TRUE(first.Ok()) << first.error;
  ASSERT_TRUE(second.Ok()) << second.error;
  EXPECT_NE(first.path, second.path);
  EXPECT_TRUE(std::regex_match(first.path, std::regex(dir.Path() + "/qx_[0-9A-F]{8}\\.tmp")))
      << first.path;
  EXPECT_TRUE(S_ISREG(ModeOf(first.path)));
  EXPECT_EQ(ModeOf(first.path) & 07777, 0600u);

  auto nowhere = CreateUniqueTempFile(dir / "missing", "qx_");
  EXPECT_FALSE(nowhere.Ok());
  EXPECT_NE(nowhere.error.find("missing"), std::string::npos);
}

}  // namespace
