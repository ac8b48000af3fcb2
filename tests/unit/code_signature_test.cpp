/*
 * Tests the check of files that carry a DER signature, a fixed-size trailer and a magic text after
 * their content. Suite set-up writes one content file, the helpers sign it through the signing
 * script or openssl, and a table varies or damages the results. Each variant goes through the file
 * check and through the check with a digest built in pieces, and both must agree in verdict and
 * wording. The remaining tests cover the kind of file and the build's own policy.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "helpers/signed_file.h"
#include "helpers/signing_pki_test.h"
#include "mi/build_settings.h"
#include "platform/linux/code_signature.h"
#include "platform/signature_trailer.h"

namespace {

using mi::platform::TSignaturePolicy;
using mi::platform::TTrailingDigest;
using mi::platform::VerifyCodeSignature;
using mi::platform::VerifySignedImage;
using mi::test::ReadWholeFile;
using mi::test::TScratchDir;
using mi::test::WriteWholeFile;

// One PKI and one content for the whole program.
class CodeSignatureTest : public mi::test::TSigningPkiTest {
 protected:
  // This function hides the base class's one, so it has to call it itself. The content is written
  // once, and the tests read it without changing it.
  static void SetUpTestSuite() {
    TSigningPkiTest::SetUpTestSuite();
    std::string content(64 * 1024, '\0');
    // As 131 is odd, any 256 bytes in a row hold each byte value once, starting here with 7 and
    // 138.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 + 7);
    WriteWholeFile(Path("content.bin"), content);
  }

  // The content signed by the named signer through the signing script.
  static std::string SignedBy(const std::string& signer, bool embedCertificate = true) {
    // The name tells the two variants of a signer apart, so neither overwrites the other.
    std::string out = Path("signed by " + signer + (embedCertificate ? "" : " without certs"));
    Sign(Path("content.bin"), out, signer, embedCertificate);
    return ReadWholeFile(out);
  }

  // The content with a DER signature made by openssl directly, and the trailer.
  static std::string SignedWithOptions(const std::string& options, bool signedAttributes = false) {
    // The same DER path serves each call; the result is read into memory before the next call can
    // replace it. Without the -noattr option openssl signs a set of attributes that contains the
    // content's digest, instead of signing the content directly.
    std::string der = Path("custom.der");
    Run(std::string("openssl cms -sign -binary ") + (signedAttributes ? "" : "-noattr ") + "-outform DER -in '" +
        Path("content.bin") + "' -out '" + der + "' " + options);
    return mi::test::WithAppendedSignature(ReadWholeFile(Path("content.bin")), ReadWholeFile(der));
  }

  // The trailing space allows two results to be joined, which is how the case with two signers is
  // made.
  static std::string Signer(const std::string& name) {
    return "-signer '" + Pki(name + ".pem") + "' -inkey '" + Pki(name + ".key") + "' ";
  }
};

// Offset of the trailer's first byte in a signed file.
size_t TrailerStart(const std::string& file) {
  // The file must be at least as long as trailer and magic together, or the unsigned subtraction
  // wraps round.
  return file.size() - mi::platform::kSignatureMagic.size() - mi::platform::kSignatureTrailerSize;
}

TEST_F(CodeSignatureTest, AcceptsOnlyTheExpectedSignerUnderTheAnchor) {
  const std::string good = SignedBy("good");
  std::string flipped = good;
  // Byte 1000 lies well inside the 65536 bytes of content, so signature and trailer stay intact.
  flipped[1000] ^= 0x01;
  std::string shortTrailer = good;
  // Its id type goes: with the first byte gone instead, a signature that ends
  // in 0 (one build in 256) read as a trailer again, shifted.
  shortTrailer.erase(TrailerStart(good) + 2, 1);
  std::string lengthBeyond = good;
  // Bytes 8 to 11 of the trailer hold the signature's length, highest byte first. This value is
  // 2147483392, far beyond a file of some 64 KiB.
  lengthBeyond.replace(TrailerStart(good) + 8, 4, "\x7F\xFF\xFF\x00", 4);
  std::string lengthPlusOne = good;  // the DER then starts one byte early
  lengthPlusOne[TrailerStart(good) + 11] = static_cast<char>(lengthPlusOne[TrailerStart(good) + 11] + 1);
  std::string otherIdType = good;
  otherIdType[TrailerStart(good) + 2] = 1;
  const std::string withAttributes = SignedWithOptions("-md sha256 " + Signer("good"), true);
  std::string withAttributesFlipped = withAttributes;
  // With signed attributes the signature itself still verifies after this change; the refusal has
  // to come from comparing the digest among the attributes with the content.
  withAttributesFlipped[10] ^= 0x01;

  // The reason is a part of the error text, so a case that fails for some other cause is noticed.
  // Policies written out by hand give the trust anchor first and the expected signer second.
  struct Case {
    const char* what;
    std::string file;
    TSignaturePolicy policy;
    const char* reason;  // nullptr: valid
  } cases[] = {
      {"certificate embedded", good, Policy(), nullptr},
      {"no certificate, signer known to the build", SignedBy("good", false), Policy(true), nullptr},
      {"no certificate, signer unknown", SignedBy("good", false), Policy(), "does not verify"},
      {"wrong signer under the same anchor", SignedBy("wrong-name"), Policy(), "Someone Else Signing"},
      {"right name under an untrusted CA", SignedBy("untrusted"), Policy(), "does not verify"},
      {"self-signed with the right name", SignedBy("self-signed"), Policy(), "does not verify"},
      {"expired", SignedBy("expired"), Policy(), "expired"},
      {"server authentication only", SignedBy("server-auth"), Policy(), "not for code signing"},
      {"one byte of content changed", flipped, Policy(), "does not verify"},
      {"truncated trailer", shortTrailer, Policy(), "trailer"},
      {"only the magic", std::string(mi::platform::kSignatureMagic), Policy(), "truncated"},
      {"signature length beyond the file", lengthBeyond, Policy(), "length"},
      {"signature length longer than the DER", lengthPlusOne, Policy(), "DER"},
      {"trailer of another id type", otherIdType, Policy(), "PKCS#7"},
      {"no signature", ReadWholeFile(Path("content.bin")), Policy(), "no appended signature"},
      {"empty file", "", Policy(), "no appended signature"},
      {"SHA-1 digest", SignedWithOptions("-md sha1 " + Signer("good")), Policy(), "weaker than SHA-256"},
      {"SHA-512 digest", SignedWithOptions("-md sha512 " + Signer("good")), Policy(), nullptr},
      {"signed attributes", withAttributes, Policy(), nullptr},
      {"signed attributes, one byte of content changed", withAttributesFlipped, Policy(), "does not verify"},
      {"two signers", SignedWithOptions("-md sha256 " + Signer("good") + Signer("wrong-name")), Policy(),
       "exactly one signer"},
      {"content inside the signature", SignedWithOptions("-md sha256 -nodetach " + Signer("good")), Policy(),
       "detached"},
      {"no trust anchor configured", good, {"", kSigner, ""}, "trust anchor"},
      {"no expected signer configured", good, {ReadWholeFile(Pki("anchor.pem")), "", ""}, "expected signer"},
      {"anchor is the system's, not the maker's", good,
       {ReadWholeFile(Pki("stranger.pem")), kSigner, ""}, "does not verify"},
  };
  for (const auto& c : cases) {
    std::string path = Path("case.exe");
    // One path serves the whole table, each case replacing the file of the one before.
    WriteWholeFile(path, c.file);
    auto verdict = VerifyCodeSignature(path, c.policy);
    if (c.reason == nullptr) {
      EXPECT_TRUE(verdict) << c.what << ": " << verdict.ErrorText();
    } else {
      EXPECT_FALSE(verdict) << c.what;
      EXPECT_NE(verdict.ErrorText().find(c.reason), std::string::npos) << c.what << ": " << verdict.ErrorText();
    }
    // The digest made as the bytes arrived gives the same verdict, whether
    // it holds the content's end (the default hold-back) or had to hash
    // past it (a hold-back shorter than the signature).
    for (const std::size_t heldBack : {TTrailingDigest::kHeldBackBytes, std::size_t{16}}) {
      TTrailingDigest streamed(heldBack);
      // The content fills four pieces of 16384 bytes and the signature starts with the fifth. An
      // empty file makes no call to Update at all.
      for (std::size_t at = 0; at < c.file.size(); at += 16384)
        streamed.Update(std::string_view(c.file).substr(at, 16384));
      const auto streamedVerdict = VerifySignedImage(c.file, c.policy, streamed);
      EXPECT_EQ(streamedVerdict.Ok(), verdict.Ok()) << c.what << ", held back " << heldBack;
      // Equal error texts matter too: both ways must refuse for the same reason.
      EXPECT_EQ(streamedVerdict.ErrorText(), verdict.ErrorText()) << c.what << ", held back " << heldBack;
    }
  }
}

TEST_F(CodeSignatureTest, ReadsOnlyRegularFilesWithoutFollowingLinks) {
  WriteWholeFile(Path("linked.exe"), SignedBy("good"));
  // The link leads to a file that passes on its own, so the refusal below can only be due to the
  // link.
  ASSERT_EQ(::symlink(Path("linked.exe").c_str(), Path("link.exe").c_str()), 0);
  EXPECT_TRUE(VerifyCodeSignature(Path("linked.exe"), Policy()));
  EXPECT_FALSE(VerifyCodeSignature(Path("link.exe"), Policy()));
  EXPECT_FALSE(VerifyCodeSignature(Path("pki"), Policy()));
  EXPECT_FALSE(VerifyCodeSignature(Path("missing.exe"), Policy()));
}

TEST_F(CodeSignatureTest, TheBuildsOwnSignerPassesTheBuildsPolicy) {
  // A build without an expected signer has no policy that could accept the file, so there is
  // nothing to test.
  if (*mi::settings::kExpectedSigner == '\0') GTEST_SKIP() << "this build names no signer";
  const std::string pki = mi::settings::kDemoPkiDir;
  const std::string out = Path("demo-signed.exe");
  // The certificate is left out of the signature, so the check has to get it from the build's own
  // settings.
  Run("'" + mi::test::SignSetupScript() + "' '" + Path("content.bin") + "' '" + out + "' '" + pki +
      "/codesign-signer.pem' '" + pki + "/codesign-signer.key' --no-certs");
  // Without a policy argument the build's own policy applies, unlike in the tests above, which
  // pass theirs.
  auto verdict = VerifyCodeSignature(out);
  EXPECT_TRUE(verdict) << verdict.ErrorText();
  // The same content unsigned must fail, which shows that the default policy does not let files
  // through unchecked.
  EXPECT_FALSE(VerifyCodeSignature(Path("content.bin")));
}

}  // namespace
