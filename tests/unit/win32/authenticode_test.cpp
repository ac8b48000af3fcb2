#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"
// After windows.h:
#include <softpub.h>
#include <wintrust.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/authenticode_digest.h"
#include "platform/win32/code_signature.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/wide_text.h"
#include "support/file_text.h"
#include "unit/win32/authenticode_fixtures.h"

namespace {

using mi::platform::TAuthenticodeDigest;
using mi::platform::TSignaturePolicy;
using mi::platform::VerifyCodeSignature;
using mi::test::ReadWholeFile;
using mi::test::WriteWholeFile;

std::string Fixture(const std::string& name) { return mi::test::AuthenticodeFixture(name); }
TSignaturePolicy Policy(const std::string& anchor = "anchor") { return mi::test::AuthenticodePolicy(anchor); }

std::uint32_t U32(const std::string& file, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, file.data() + at, 4);
  return value;
}
void PutU32(std::string& file, std::size_t at, std::uint32_t value) { std::memcpy(file.data() + at, &value, 4); }
std::size_t OptionalHeaderAt(const std::string& file) { return U32(file, 0x3c) + 24; }
// The certificate table's directory entry of a PE32+ program.
std::size_t SecurityEntryAt(const std::string& file) { return OptionalHeaderAt(file) + 112 + 4 * 8; }

// The signed program with its certificate table said to start at the code
// section (which the loader maps), and still to end where the file ends.
std::string WithTableOverTheCode() {
  std::string file = ReadWholeFile(Fixture("good.exe"));
  const std::uint32_t codeAt = U32(file, OptionalHeaderAt(file) + 60);  // the first section's bytes follow the headers
  PutU32(file, SecurityEntryAt(file), codeAt);
  PutU32(file, SecurityEntryAt(file) + 4, static_cast<std::uint32_t>(file.size()) - codeAt);
  return file;
}

// The signed program with another checksum, which the signature leaves out.
std::string WithAnotherChecksum() {
  std::string file = ReadWholeFile(Fixture("good.exe"));
  PutU32(file, OptionalHeaderAt(file) + 64, 0x12345678);
  return file;
}

// The signed program with the last byte of its signature's value (which
// ends the signature's DER, 0x30 0x82 and two bytes of length) flipped.
std::string WithSignatureByteChanged() {
  std::string file = ReadWholeFile(Fixture("good.exe"));
  const std::size_t derAt = U32(file, SecurityEntryAt(file)) + 8;
  const std::size_t derSize = 4 + (static_cast<unsigned char>(file[derAt + 2]) << 8) +
                              static_cast<unsigned char>(file[derAt + 3]);
  file[derAt + derSize - 1] ^= 1;
  return file;
}

// The signed program with a byte of the zeros that pad its table set.
std::string WithByteAfterTheSignature() {
  std::string file = ReadWholeFile(Fixture("good.exe"));
  EXPECT_EQ(file.back(), '\0') << "the fixture's table has no padding";
  file.back() = 1;
  return file;
}

// The check with the file's Authenticode digest made as a download makes
// it, in parts of chunk bytes.
mi::platform::TStatus VerifyStreamed(const std::string& path, const TSignaturePolicy& policy,
                                     const std::string& bytes, std::size_t chunk) {
  auto file = mi::platform::OpenRegularFileForReading(path);
  if (!file) return file.ToStatus();
  TAuthenticodeDigest streamed;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) streamed.Update(std::string_view(bytes).substr(at, chunk));
  return VerifyCodeSignature(file->Get(), path, policy, &streamed);
}

TEST(Authenticode, AcceptsOnlyTheExpectedSignerUnderTheAnchor) {
  WriteWholeFile(Fixture("table-over-code.exe"), WithTableOverTheCode());
  WriteWholeFile(Fixture("text.exe"), "echo not a program\r\n");
  WriteWholeFile(Fixture("cut-short.exe"), ReadWholeFile(Fixture("good.exe")).substr(0, 300));
  const std::string good = ReadWholeFile(Fixture("good.exe"));
  WriteWholeFile(Fixture("cut-in-code.exe"), good.substr(0, good.size() / 2));
  WriteWholeFile(Fixture("cut-in-signature.exe"), good.substr(0, good.size() - 100));
  WriteWholeFile(Fixture("other-checksum.exe"), WithAnotherChecksum());
  WriteWholeFile(Fixture("signature-changed.exe"), WithSignatureByteChanged());
  WriteWholeFile(Fixture("after-signature.exe"), WithByteAfterTheSignature());
  struct Case {
    const char* what;
    std::string file;
    TSignaturePolicy policy;
    const char* reason;  // nullptr: valid
  } cases[] = {
      {"signed by the expected signer", "good.exe", Policy(), nullptr},
      {"unsigned", "unsigned.exe", Policy(), "not signed"},
      {"one code byte changed", "changed-code.exe", Policy(), "changed after it was signed"},
      {"right name under another CA", "untrusted.exe", Policy(), "trust anchor"},
      {"self-signed with the right name", "self-signed.exe", Policy(), "trust anchor"},
      {"server authentication only", "server-auth.exe", Policy(), "not for code signing"},
      {"signer's certificate expired", "expired.exe", Policy(), "expired"},
      {"another signer under the anchor", "wrong-name.exe", Policy(), "\"Someone Else Signing\""},
      {"SHA-512 digests", "sha512.exe", Policy(), nullptr},
      {"SHA-1 digests", "sha1.exe", Policy(), "weaker than SHA-256"},
      {"MD5 digests", "md5.exe", Policy(), "weaker than SHA-256"},
      {"under a CA limited to code signing", "under-code-ca.exe", Policy(), nullptr},
      {"under a CA limited to server authentication", "under-server-ca.exe", Policy(), "not for code signing"},
      {"an X.509 certificate table entry", "x509-entry.exe", Policy(), "not a PKCS#7 signature"},
      {"a revision 1 certificate table entry", "revision-1-entry.exe", Policy(), "not a PKCS#7 signature"},
      {"another checksum (not signed)", "other-checksum.exe", Policy(), nullptr},
      {"a byte of the signature changed", "signature-changed.exe", Policy(), "does not verify"},
      {"a byte after the signature's DER", "after-signature.exe", Policy(), "more than one signature"},
      {"cut inside the code", "cut-in-code.exe", Policy(), "runs past the end"},
      {"cut inside the signature", "cut-in-signature.exe", Policy(), "runs past the end"},
      {"bytes after the signature", "trailing-data.exe", Policy(), "data after its signature"},
      {"signature table over the code", "table-over-code.exe", Policy(), "where the program's sections"},
      {"not a program", "text.exe", Policy(), "not a Windows program"},
      {"headers cut short", "cut-short.exe", Policy(), "headers are malformed"},
      {"anchor is another CA", "good.exe", Policy("stranger"), "trust anchor"},
      {"no trust anchor configured", "good.exe", {"", MI_AUTHENTICODE_SIGNER, ""}, "trust anchor"},
      {"no expected signer configured", "good.exe", {Policy().trustAnchorPem, "", ""}, "expected signer"},
      {"a folder", "pki", Policy(), "not a regular file"},
      {"missing", "missing.exe", Policy(), "Cannot open"},
  };
  for (const auto& c : cases) {
    const std::string path = Fixture(c.file);
    mi::test::ExpectVerdict(VerifyCodeSignature(path, c.policy), c.reason, c.what);
    // The same verdict with the digest made as the bytes arrive, in parts
    // that split the skipped fields or not.
    const std::string bytes = ReadWholeFile(path);
    for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{4096}, std::size_t{7}}) {
      mi::test::ExpectVerdict(VerifyStreamed(path, c.policy, bytes, chunk), c.reason,
                              std::string(c.what) + ", streamed in parts of " + std::to_string(chunk));
    }
  }
}

TEST(Authenticode, TakesTheStreamedDigestOfTheSameBytesAndReadsAgainOtherwise) {
  const std::string good = Fixture("good.exe");
  const std::string changed = ReadWholeFile(Fixture("changed-code.exe"));
  // Streamed from other bytes of the same size and layout: the stream
  // decides, so the file itself was not read again.
  mi::test::ExpectVerdict(VerifyStreamed(good, Policy(), changed, 4096), "changed after it was signed",
                          "the stream of a changed file");
  // A stream that stopped short cannot speak for the file, which is read.
  mi::test::ExpectVerdict(VerifyStreamed(good, Policy(), changed.substr(0, changed.size() - 1), 4096), nullptr,
                          "a stream that stopped short");
}

// The system's trust provider, as a second opinion on the files whose
// digest it can judge (wine's accepts any root, and an X.509 entry crashes
// it, so only the digest's verdict is compared).
LONG SystemTrustVerdict(const std::string& path) {
  const std::wstring wide = mi::platform::Widen(path);
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = wide.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG result = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return result;
}

TEST(Authenticode, TheSystemsTrustProviderAgreesOnTheDigest) {
  WriteWholeFile(Fixture("other-checksum.exe"), WithAnotherChecksum());
  for (const char* name : {"good.exe", "sha512.exe", "under-code-ca.exe", "other-checksum.exe", "changed-code.exe"}) {
    const LONG system = SystemTrustVerdict(Fixture(name));
    const bool digestHolds = system != static_cast<LONG>(TRUST_E_BAD_DIGEST) &&
                             system != static_cast<LONG>(TRUST_E_NOSIGNATURE);
    const auto ours = VerifyCodeSignature(Fixture(name), Policy());
    const bool ourDigestHolds = ours || ours.ErrorText().find("changed after it was signed") == std::string::npos;
    EXPECT_EQ(digestHolds, ourDigestHolds) << name << ": the system says 0x" << std::hex << system
                                           << ", we say " << ours.ErrorText();
  }
}

}  // namespace
