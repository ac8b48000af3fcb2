#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/code_signature.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace mi::test {

// A test suite with a signing PKI of its own (anchor, the expected signer
// "good" and the others make-signing-pki.sh writes) in a scratch folder,
// made once per suite: making keys is slow.
class TSigningPkiTest : public ::testing::Test {
 protected:
  static constexpr const char* kSigner = "Vantrelle Test Code Signing";

  static void SetUpTestSuite() {
    dir_ = new TScratchDir("sig");
    Run(std::string("bash '") + SigningPkiScript() + "' '" + Pki("") + "' '" + kSigner + "'");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static void Run(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  }
  static std::string Path(const std::string& name) { return *dir_ / name; }
  static std::string Pki(const std::string& name) { return *dir_ / ("pki/" + name); }

  // The file at in, signed into out by the signing script with the named
  // signer's key.
  static void Sign(const std::string& in, const std::string& out, const std::string& signer = "good",
                   bool embedCertificate = true) {
    Run(std::string("'") + SignSetupScript() + "' '" + in + "' '" + out + "' '" + Pki(signer + ".pem") +
        "' '" + Pki(signer + ".key") + "'" + (embedCertificate ? "" : " --no-certs"));
  }

  static platform::TSignaturePolicy Policy(bool knowsSigner = false) {
    return {ReadWholeFile(Pki("anchor.pem")), kSigner, knowsSigner ? ReadWholeFile(Pki("good.pem")) : ""};
  }

  static inline TScratchDir* dir_ = nullptr;
};

}  // namespace mi::test
