/*
 * Checks how temporary folders and files are chosen, created and cleared away, using real
 * directories under scratch folders so that modes, symlinks and locks are those of the file
 * system. One test swaps environment variables through a scope guard and reads the resulting
 * folder list; the others hand explicit base folders to the creating and clearing functions. Those
 * creating functions return either a value or an error text, so a test asserts success before it
 * dereferences a result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "platform/temp_files.h"

namespace {

using mi::platform::CreateLockedFolder;
using mi::platform::CreateUniqueTempFile;
using mi::platform::RemoveStaleFolders;
using mi::platform::TempFolderBases;
using mi::test::TScratchDir;
namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symlink in place of a file shows up as a link. If the call
  // fails, the zeroed st gives mode 0, which fails the callers' comparisons too.
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// Sets environment variables for one scope and puts the old values back.
class TScopedEnv {
 public:
  // The name is kept as a pointer, so it must outlive the guard; the tests pass literals.
  TScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that was unset before is removed again, not left empty. Guards on the same name
  // nest, since they unwind in reverse order.
  ~TScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(TempFiles, FolderBasesPreferAPrivateRuntimeFolder) {
  TScratchDir runtime("run");
  TScratchDir tmp("tmp");
  ::chmod(runtime.Path().c_str(), 0700);
  TScopedEnv tmpdir("TMPDIR", tmp.Path().c_str());
  {
    TScopedEnv xdg("XDG_RUNTIME_DIR", runtime.Path().c_str());
    EXPECT_EQ(TempFolderBases(), (std::vector<std::string>{runtime.Path(), tmp.Path()}));
    ::chmod(runtime.Path().c_str(), 0755);
    EXPECT_EQ(TempFolderBases(), std::vector<std::string>{tmp.Path()}) << "a runtime folder open to others";
  }
  {
    TScopedEnv xdg("XDG_RUNTIME_DIR", "relative/run");
    // Hides the outer TMPDIR for this block. With both paths relative, neither counts and only
    // /tmp is left.
    TScopedEnv relative("TMPDIR", "relative/tmp");
    EXPECT_EQ(TempFolderBases(), std::vector<std::string>{"/tmp"});
  }
}

TEST(TempFiles, EachInstallerGetsAFreshPrivateFolderOrTheReasonWhyNot) {
  TScratchDir base("tmp");
  const std::string prefix = "mi-" + std::to_string(::geteuid()) + "-";
  // A folder squatted under the old fixed name changes nothing.
  fs::create_directory(base / ("mi-" + std::to_string(::geteuid())));
  ::chmod((base / ("mi-" + std::to_string(::geteuid()))).c_str(), 0777);

  // The first base does not exist, so the folder has to come from the second one.
  auto first = CreateLockedFolder({base / "not a folder", base.Path()});
  auto second = CreateLockedFolder({base.Path()});
  ASSERT_TRUE(first) << first.ErrorText();
  ASSERT_TRUE(second) << second.ErrorText();
  EXPECT_NE(first->path, second->path);
  EXPECT_TRUE(std::regex_match(first->path, std::regex(base.Path() + "/" + prefix + "[A-Za-z0-9]{6}"))) << first->path;
  // The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so none of
  // these may be set either.
  EXPECT_EQ(ModeOf(first->path) & 07777, 0700u);
  EXPECT_TRUE(first->lock.Valid());

  mi::test::WriteWholeFile(base / "a file", "x");
  // With no usable base, the error must name the folder tried and the system's reason.
  auto none = CreateLockedFolder({base / "a file", base / "missing"});
  ASSERT_FALSE(none);
  EXPECT_NE(none.ErrorText().find(base / "a file"), std::string::npos) << none.ErrorText();
  EXPECT_NE(none.ErrorText().find("Not a directory"), std::string::npos) << none.ErrorText();
}

TEST(TempFiles, StaleFoldersGoAndRunningInstallersKeepTheirs) {
  TScratchDir base("tmp");
  auto running = CreateLockedFolder({base.Path()});
  auto ended = CreateLockedFolder({base.Path()});
  ASSERT_TRUE(running && ended);
  auto runningFile = CreateUniqueTempFile(running->path, "qx_");
  auto endedFile = CreateUniqueTempFile(ended->path, "qx_");
  ended->lock.Reset();  // its installer has gone
  const std::string prefix = "mi-" + std::to_string(::geteuid()) + "-";
  // Look-alikes that no installer of ours made are left alone.
  fs::create_directory(base / (prefix + "shared"));
  ::chmod((base / (prefix + "shared")).c_str(), 0777);
  fs::create_directory_symlink(ended->path, base / (prefix + "link"));
  // This one has the right mode but lacks the prefix, while "shared" has the prefix but is open to
  // others.
  fs::create_directory(base / "unrelated");
  ::chmod((base / "unrelated").c_str(), 0700);

  RemoveStaleFolders(base.Path());

  EXPECT_FALSE(fs::exists(ended->path));
  ASSERT_TRUE(runningFile);
  EXPECT_TRUE(fs::exists(*runningFile));
  EXPECT_TRUE(fs::exists(base / (prefix + "shared")));
  // The link's target has just been removed, so exists(), which follows links, would say false
  // even though the link is still there.
  EXPECT_TRUE(fs::is_symlink(base / (prefix + "link")));
  EXPECT_TRUE(fs::exists(base / "unrelated"));
  (void)endedFile;  // only made to be removed with its folder
}

TEST(TempFiles, UniqueFilesAreNewPrivateAndNamedLikeTheSystemNamesThem) {
  TScratchDir dir("tmp");
  auto first = CreateUniqueTempFile(dir.Path(), "qx_");
  auto second = CreateUniqueTempFile(dir.Path(), "qx_");
  ASSERT_TRUE(first) << first.ErrorText();
  ASSERT_TRUE(second) << second.ErrorText();
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(std::regex_match(*first, std::regex(dir.Path() + "/qx_[0-9A-F]{8}\\.tmp")))
      << *first;
  EXPECT_TRUE(S_ISREG(ModeOf(*first)));
  EXPECT_EQ(ModeOf(*first) & 07777, 0600u);

  auto nowhere = CreateUniqueTempFile(dir / "missing", "qx_");
  ASSERT_FALSE(nowhere);
  EXPECT_NE(nowhere.ErrorText().find("missing"), std::string::npos);
}

}  // namespace
