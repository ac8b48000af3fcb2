#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/code_signature.h"
#include "support/file_text.h"
#include "unit/win32/authenticode_fixtures.h"

namespace {

using mi::platform::TSignaturePolicy;
using mi::platform::VerifyCodeSignature;
using mi::test::ReadWholeFile;
using mi::test::WriteWholeFile;

std::string Fixture(const std::string& name) { return mi::test::AuthenticodeFixture(name); }
TSignaturePolicy Policy(const std::string& anchor = "anchor") { return mi::test::AuthenticodePolicy(anchor); }

// The signed program with its certificate table said to start at the code
// section (which the loader maps), and still to end where the file ends.
std::string WithTableOverTheCode() {
  std::string file = ReadWholeFile(Fixture("good.exe"));
  auto u32 = [&](std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, file.data() + at, 4);
    return value;
  };
  const std::size_t optionalAt = u32(0x3c) + 24;
  const std::size_t securityAt = optionalAt + 112 + 4 * 8;  // a PE32+ program
  const std::uint32_t codeAt = u32(optionalAt + 60);         // the first section's bytes follow the headers
  const std::uint32_t size = static_cast<std::uint32_t>(file.size()) - codeAt;
  std::memcpy(file.data() + securityAt, &codeAt, 4);
  std::memcpy(file.data() + securityAt + 4, &size, 4);
  return file;
}

TEST(Authenticode, AcceptsOnlyTheExpectedSignerUnderTheAnchor) {
  WriteWholeFile(Fixture("table-over-code.exe"), WithTableOverTheCode());
  WriteWholeFile(Fixture("text.exe"), "echo not a program\r\n");
  WriteWholeFile(Fixture("cut-short.exe"), ReadWholeFile(Fixture("good.exe")).substr(0, 300));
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
    const auto verdict = VerifyCodeSignature(Fixture(c.file), c.policy);
    mi::test::ExpectVerdict(verdict, c.reason, c.what);
  }
}

}  // namespace
