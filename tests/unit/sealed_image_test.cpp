/*
 * Checks that a signed program runs from a sealed copy of its signed content and not from the file
 * on disk. Load takes the file in, VerifyAndKeepSignedContent checks it against the policy and
 * drops what the signature does not cover, and RunImageAndWait runs what is left. That order is
 * required: a run before the check, or after a failed one, is refused. The signing keys and the
 * policy come from the shared fixture.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <openssl/cms.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "helpers/signed_file.h"
#include "helpers/signing_pki_test.h"
#include "platform/linux/openssl_holders.h"
#include "platform/process.h"
#include "platform/sealed_image.h"
#include "platform/signature_trailer.h"

namespace {

using mi::platform::RunImageAndWait;
using mi::platform::RunProcessAndWait;
using mi::platform::TSealedImage;
using mi::platform::TSignaturePolicy;
using mi::test::ReadWholeFile;
using mi::test::TScratchDir;
using mi::test::WriteWholeFile;

// A self-extractor: runs what follows the mark line in its own file. The
// pattern's brackets keep it from matching its own line.
constexpr const char* kSelfExtractor =
    "#!/bin/sh\n"
    "sed -n '/^PAYLOAD-M[A]RK$/,$p' \"$0\" | tail -n +2 > \"$1.payload\"\n"
    "sh \"$1.payload\" 2>/dev/null\n"
    "echo \"extracted\" > \"$1\"\n"
    "exit 0\n";

using SealedImageTest = mi::test::TSigningPkiTest;

// A helper program from the build tree: it writes its arguments and open descriptors to the file
// named first and exits with the number given second.
std::string ProcessProbe() { return mi::test::BuildDir() + "/tests/unit/process_probe"; }

// The signed file with an unsigned attribute added to its signer: bytes the
// signature does not cover, which the check therefore cannot notice.
std::string WithUnsignedAttribute(const std::string& signedFile, const std::string& payload) {
  auto found = mi::platform::FindAppendedSignature(signedFile);
  EXPECT_TRUE(found) << (found ? "" : found.ErrorText());
  // EXPECT_TRUE does not stop the function, so this return keeps the failed result from being
  // dereferenced below.
  if (!found) return {};
  const auto& parts = *found;
  // A separate pointer, because d2i_CMS_ContentInfo moves it past the bytes it has read.
  const auto* der = reinterpret_cast<const unsigned char*>(parts.signature.data());
  mi::platform::TCmsPtr cms(d2i_CMS_ContentInfo(nullptr, &der, static_cast<long>(parts.signature.size())));
  EXPECT_TRUE(cms);
  // Borrowed from cms, which goes on owning it, so it is not freed here.
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms.get()), 0);
  EXPECT_EQ(CMS_unsigned_add1_attr_by_txt(signer, "1.3.6.1.4.1.99999.1", V_ASN1_OCTET_STRING, payload.data(),
                                          static_cast<int>(payload.size())),
            1);
  // Being null, it makes i2d_CMS_ContentInfo allocate the buffer, which has to be released with
  // OPENSSL_free once it is copied.
  unsigned char* out = nullptr;
  int length = i2d_CMS_ContentInfo(cms.get(), &out);
  EXPECT_GT(length, 0);
  std::string signature(reinterpret_cast<char*>(out), static_cast<size_t>(length));
  OPENSSL_free(out);
  return mi::test::WithAppendedSignature(parts.content, signature);
}

TEST_F(SealedImageTest, OnlyTheSignedContentRunsNotWhatTheSignatureBlockCarries) {
  WriteWholeFile(Path("extractor.sh"), kSelfExtractor);
  Sign(Path("extractor.sh"), Path("extractor signed"));
  const std::string pwned = Path("pwned");
  const std::string tampered = Path("extractor tampered");
  // The line breaks around the mark put it on a line of its own inside the binary signature, as
  // the script's sed pattern demands.
  WriteWholeFile(tampered, WithUnsignedAttribute(ReadWholeFile(Path("extractor signed")),
                                                 "\nPAYLOAD-MARK\ntouch '" + pwned + "'\n"));
  ::chmod(tampered.c_str(), 0755);

  // The fixture shows the fault: run whole, the file runs the payload.
  ASSERT_TRUE(RunProcessAndWait({tampered, Path("whole")}));
  // Without this the last check would prove nothing, since a payload that cannot run at all would
  // pass it too.
  ASSERT_TRUE(std::filesystem::exists(pwned)) << "the payload did not reach the whole-file run";
  // Removed, so that finding it again can only be the work of the sealed run.
  std::filesystem::remove(pwned);

  auto loaded = TSealedImage::Load(tampered);
  ASSERT_TRUE(loaded) << loaded.ErrorText();
  // Refers into loaded, which must live as long as the image is used.
  TSealedImage& image = *loaded;
  const auto verdict = image.VerifyAndKeepSignedContent(Policy());
  ASSERT_TRUE(verdict) << verdict.ErrorText();
  const auto result = RunImageAndWait(image, {"setup.exe", Path("sealed")});
  ASSERT_TRUE(result) << result.ErrorText();
  // Two results are nested: the outer one tells whether the run took place, the inner one holds
  // the exit code. The -1 stands for a missing code and fails the comparison.
  EXPECT_EQ(result->Ok() ? **result : -1, 0);
  EXPECT_EQ(ReadWholeFile(Path("sealed")), "extracted\n") << "the script setup did not run";
  EXPECT_FALSE(std::filesystem::exists(pwned)) << "the unsigned payload ran";
}

TEST_F(SealedImageTest, WhatRunsIsWhatWasCheckedWhateverHappensToTheFile) {
  const std::string setup = Path("probe signed");
  Sign(ProcessProbe(), setup);
  auto loaded = TSealedImage::Load(setup);
  ASSERT_TRUE(loaded) << loaded.ErrorText();
  TSealedImage& image = *loaded;
  ASSERT_TRUE(image.VerifyAndKeepSignedContent(Policy()));

  // Swapped after the check, as another program could.
  const std::string swapped = Path("swapped");
  WriteWholeFile(Path("other"), "#!/bin/sh\ntouch '" + swapped + "'\n");
  ::chmod(Path("other").c_str(), 0755);
  // The checked path now names a script that would create the "swapped" file; if that file is
  // absent after the run, the path was not used again.
  std::filesystem::rename(Path("other"), setup);

  // Spaces and quotes in the name show that an argument arrives whole, without a shell splitting
  // it.
  const std::string report = Path("report with \"quote\"");
  const auto result = RunImageAndWait(image, {"setup.exe", report, "5"});
  ASSERT_TRUE(result) << result.ErrorText();
  EXPECT_EQ(result->Ok() ? **result : -1, 5);
  EXPECT_FALSE(std::filesystem::exists(swapped));
  // A binary image keeps no descriptor of itself.
  EXPECT_EQ(ReadWholeFile(report), "arg=setup.exe\narg=" + report + "\narg=5\nstdin-read=0\nextra-fds=0\n");

  // The image itself cannot be changed, grown or cut.
  EXPECT_EQ(::pwrite(image.Handle(), "x", 1, 0), -1);
  EXPECT_NE(::ftruncate(image.Handle(), 10), 0);
  // Zero adds no seal, so the call merely asks whether the set of seals is still open.
  EXPECT_NE(::fcntl(image.Handle(), F_ADD_SEALS, 0), 0) << "the seals can still change";
}

TEST_F(SealedImageTest, NothingRunsUnlessTheCheckPassed) {
  const std::string setup = Path("probe flipped");
  Sign(ProcessProbe(), setup);
  std::string bytes = ReadWholeFile(setup);
  // Flips one bit near the start, in the signed content and not in the signature appended behind
  // it; the length stays the same.
  bytes[100] ^= 1;
  WriteWholeFile(setup, bytes);

  auto loaded = TSealedImage::Load(setup);
  ASSERT_TRUE(loaded) << loaded.ErrorText();
  TSealedImage& image = *loaded;
  // Loading succeeded, since it does not judge the signature, yet an unchecked image must not run.
  EXPECT_FALSE(RunImageAndWait(image, {"setup.exe", Path("unchecked"), "0"}));
  EXPECT_FALSE(image.VerifyAndKeepSignedContent(Policy()));
  // Tried again, because a failed check must not leave the image runnable.
  const auto result = RunImageAndWait(image, {"setup.exe", Path("unchecked"), "0"});
  EXPECT_FALSE(result);
  EXPECT_NE(result ? "" : result.ErrorText(), "");
  EXPECT_FALSE(std::filesystem::exists(Path("unchecked")));

  for (const std::string& notAFile : {Path("missing"), dir_->Path()}) {
    const auto refused = TSealedImage::Load(notAFile);
    EXPECT_FALSE(refused) << notAFile;
    EXPECT_NE(refused ? "" : refused.ErrorText(), "") << notAFile;
  }
}

}  // namespace
