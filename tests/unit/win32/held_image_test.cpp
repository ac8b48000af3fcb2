/*
 * Follows a program image through its stages: loaded, or created empty, written and sealed, then
 * verified against a signing policy, and last run. The stages depend on each other, and the tests
 * check that skipping one is refused: an unverified image does not start, and an unsealed one is
 * not verified. While the image is held, its file must resist writing, renaming and deleting by
 * others. Signed and altered sample programs come from the Authenticode fixtures.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/authenticode_digest.h"
#include "platform/process.h"
#include "platform/sealed_image.h"
#include "platform/temp_files.h"
#include "platform/win32/wide_text.h"
#include "support/file_text.h"
#include "unit/win32/authenticode_fixtures.h"

namespace {

using mi::platform::TSealedImage;
using mi::platform::Widen;
using mi::test::AuthenticodeFixture;
using mi::test::AuthenticodePolicy;
using mi::test::ReadWholeFile;

// Each test's images live in the process's own folder, which goes with it.
class HeldImage : public ::testing::Test {
 protected:
  // TearDown runs after the test body has returned, so the images local to it are already
  // destroyed when the folder is removed.
  void TearDown() override { mi::platform::RemoveOwnTempFolder(); }
};

TEST_F(HeldImage, NobodyChangesTheCheckedFileAndItRunsWhileHeld) {
  auto loaded = TSealedImage::Load(AuthenticodeFixture("good.exe"));
  ASSERT_TRUE(loaded) << loaded.ErrorText();
  TSealedImage& image = *loaded;
  // A copy, because the path is needed once more after the image itself has been destroyed.
  const std::string path = image.Path();

  // This open allows every kind of sharing, so its own share flags cannot be the reason for a
  // refusal.
  HANDLE writer = ::CreateFileW(Widen(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "the held file opened for writing";
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
  EXPECT_FALSE(::MoveFileW(Widen(path).c_str(), Widen(path + ".moved").c_str())) << "the held file was renamed";
  EXPECT_FALSE(::DeleteFileW(Widen(path).c_str())) << "the held file was deleted";

  // The same call succeeds further down; only the verification in between makes the difference.
  EXPECT_FALSE(mi::platform::RunImageAndWait(image, {"setup.exe"})) << "an unchecked image started";
  const auto verdict = image.VerifyAndKeepSignedContent(AuthenticodePolicy());
  ASSERT_TRUE(verdict) << verdict.ErrorText();
  EXPECT_TRUE(image.Verified());
  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(AuthenticodeFixture("good.exe")));
  const auto ran = mi::platform::RunImageAndWait(image, {"setup.exe", "/VERYSILENT"});
  // The result is nested: ran and *ran can each carry an error of their own, and **ran is the exit
  // code. Both layers are asserted before the code is read.
  ASSERT_TRUE(ran) << ran.ErrorText();
  ASSERT_TRUE(*ran) << ran->ErrorText();
  EXPECT_EQ(**ran, mi::test::kProbeExitCode);

  // Assigning an error destroys the image that loaded held. The reference image must not be used
  // from here on.
  loaded = mi::platform::TError{"gone"};
  EXPECT_FALSE(std::filesystem::exists(path)) << "the image's file outlived it";
}

TEST_F(HeldImage, WhatWasDownloadedIsCheckedAsItIsHeld) {
  struct Case {
    const char* what;
    const char* fixture;
    const char* reason;  // nullptr: valid
  } cases[] = {
      {"signed", "good.exe", nullptr},
      {"one code byte changed", "changed-code.exe", "changed after it was signed"},
      {"bytes after the signature", "trailing-data.exe", "data after its signature"},
      {"unsigned", "unsigned.exe", "not signed"},
      {"an X.509 table entry", "x509-entry.exe", "not a PKCS#7 signature"},
      {"SHA-1 digests", "sha1.exe", "weaker than SHA-256"},
  };
  for (const auto& c : cases) {
    // As the download does: written through the image's handle in uneven
    // parts, hashed as written, then sealed.
    auto created = TSealedImage::CreateEmpty();
    ASSERT_TRUE(created) << created.ErrorText();
    TSealedImage& image = *created;
    const std::string bytes = ReadWholeFile(AuthenticodeFixture(c.fixture));
    mi::platform::TAuthenticodeDigest streamed;
    DWORD written = 0;
    // Advances by the count really written, not the count asked for. A file of 7000 bytes would go
    // out as 3001, 3001 and 998.
    for (std::size_t at = 0; at < bytes.size(); at += written) {
      const std::size_t part = std::min<std::size_t>(bytes.size() - at, 3001);
      ASSERT_TRUE(::WriteFile(image.Handle(), bytes.data() + at, static_cast<DWORD>(part), &written, nullptr));
      // The digest gets exactly the bytes that the write above accepted, so it stays in step with
      // the file.
      streamed.Update(std::string_view(bytes).substr(at, written));
    }
    const auto sealed = image.SealWritten();
    ASSERT_TRUE(sealed) << c.what << ": " << sealed.ErrorText();
    EXPECT_FALSE(::WriteFile(image.Handle(), "x", 1, &written, nullptr)) << c.what << ": the held handle writes";

    // Passes the digest computed during writing along with the policy, unlike the loaded image of
    // the first test, which is verified without one.
    const auto verdict = image.VerifyAndKeepSignedContent(AuthenticodePolicy(), &streamed);
    // The flag must agree with the verdict both ways: set for the valid program, clear for each
    // refused one.
    EXPECT_EQ(image.Verified(), verdict.Ok()) << c.what;
    mi::test::ExpectVerdict(verdict, c.reason, c.what);
  }
}

TEST_F(HeldImage, AnImageStillOpenForWritingIsNotChecked) {
  auto created = TSealedImage::CreateEmpty();
  ASSERT_TRUE(created) << created.ErrorText();
  const std::string bytes = ReadWholeFile(AuthenticodeFixture("good.exe"));
  DWORD written = 0;
  // The whole of a validly signed program is written, so the missing SealWritten call is what the
  // refusal has to be about.
  ASSERT_TRUE(::WriteFile(created->Handle(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  const auto verdict = created->VerifyAndKeepSignedContent(AuthenticodePolicy());
  EXPECT_FALSE(verdict);
  EXPECT_NE(verdict.ErrorText().find("before it was sealed"), std::string::npos) << verdict.ErrorText();
  EXPECT_FALSE(created->Verified());
}

TEST_F(HeldImage, RefusesWhatIsNoRegularFile) {
  for (const char* name : {"missing.exe", "pki"}) {
    const auto refused = TSealedImage::Load(AuthenticodeFixture(name));
    EXPECT_FALSE(refused) << name;
  }
}

}  // namespace
