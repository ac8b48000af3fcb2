#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/code_signature.h"
#include "support/file_text.h"
#include "support/test_paths.h"

namespace mi::test {

// The programs the build signed and spoilt (make-authenticode-fixtures.sh):
// good.exe, signed by the expected signer, ends with this code.
constexpr unsigned long kProbeExitCode = 42;

inline std::string AuthenticodeFixture(const std::string& name) {
  return BuildDir() + "/tests/unit/authenticode/" + name;
}

// The fixtures' policy: their PKI's anchor (or another of its CAs) and
// expected signer.
inline platform::TSignaturePolicy AuthenticodePolicy(const std::string& anchor = "anchor") {
  return {ReadWholeFile(AuthenticodeFixture("pki/" + anchor + ".pem")), MI_AUTHENTICODE_SIGNER, ""};
}

// A check's verdict against the expected one: reason nullptr for a pass,
// else a part of the refusal's text.
inline void ExpectVerdict(const platform::TStatus& verdict, const char* reason, const std::string& what) {
  if (reason == nullptr) {
    EXPECT_TRUE(verdict) << what << ": " << verdict.ErrorText();
  } else {
    EXPECT_FALSE(verdict) << what;
    EXPECT_NE(verdict.ErrorText().find(reason), std::string::npos) << what << ": " << verdict.ErrorText();
  }
}

}  // namespace mi::test
