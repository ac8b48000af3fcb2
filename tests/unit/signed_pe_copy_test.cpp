#include <gtest/gtest.h>

#include <string>

#include "cobranding/installer_cobranding.h"
#include "helpers/signing_pki_test.h"
#include "tools/cobrand/branded_copy.h"
#include "tools/cobrand/signed_pe.h"

namespace {

using mi::test::ReadWholeFile;
using mi::test::WriteWholeFile;

// tiny-program.exe: `int start(void) { return 0; }` built by
// x86_64-w64-mingw32-gcc -Os -nostdlib -s -Wl,--entry=start.
std::string TinyProgram() { return mi::test::FixturesDir() + "/tiny-program.exe"; }

class SignedPeCopyTest : public mi::test::TSigningPkiTest {
 protected:
  static void SignPe(const std::string& in, const std::string& out) {
    Run("osslsigncode sign -certs '" + Pki("good.pem") + "' -key '" + Pki("good.key") + "' -in '" + in +
        "' -out '" + out + "'");
  }
  static bool Verifies(const std::string& file) {
    return std::system(("osslsigncode verify -CAfile '" + Pki("anchor.pem") + "' -in '" + file +
                        "' >/dev/null 2>&1").c_str()) == 0;
  }
};

// A partner's copy of a signed Windows installer keeps its signature: the
// block goes inside it, is read back, and a second branding replaces it.
TEST_F(SignedPeCopyTest, BrandedCopyOfASignedProgramStillVerifies) {
  const std::string signedProgram = Path("signed.exe");
  SignPe(TinyProgram(), signedProgram);
  ASSERT_TRUE(Verifies(signedProgram));
  ASSERT_TRUE(mi::tools::IsSignedPe(ReadWholeFile(signedProgram)));
  EXPECT_FALSE(mi::tools::IsSignedPe(ReadWholeFile(TinyProgram())));

  const std::string first = Path("acme.exe"), second = Path("beta.exe");
  const mi::tools::TBranding acme{"Acme & Co", "acme-7", "https://acme.example/", mi::test::FixturesDir() + "/partner-logo.png"};
  ASSERT_EQ(mi::tools::WriteBrandedCopy(signedProgram, first, acme), "");
  EXPECT_TRUE(Verifies(first));
  const mi::cobranding::TInstallerCobranding branded(first);
  EXPECT_EQ(branded.CompanyName(), "Acme & Co");
  EXPECT_EQ(branded.AboutLogo(), ReadWholeFile(mi::test::FixturesDir() + "/partner-logo.png"));

  ASSERT_EQ(mi::tools::WriteBrandedCopy(first, second, {"Beta", "beta-2", "", ""}), "");
  EXPECT_TRUE(Verifies(second));
  const mi::cobranding::TInstallerCobranding rebranded(second);
  EXPECT_EQ(rebranded.CompanyName(), "Beta");
  EXPECT_EQ(rebranded.CobranderId(), "beta-2");
  const std::string bytes = ReadWholeFile(second);
  EXPECT_EQ(bytes.find("Acme"), std::string::npos) << "the first block is still there";

  // What the old way would do, appending after the signature, breaks it.
  WriteWholeFile(Path("appended.exe"), bytes + "appended");
  EXPECT_FALSE(Verifies(Path("appended.exe")));
}

// Files that only look like a signed program are refused, never written
// with a broken signature.
TEST(SignedPe, RefusesCertificateTablesItCannotRewrite) {
  std::string program = ReadWholeFile(TinyProgram());
  struct {
    const char* name;
    std::string table;
  } cases[] = {
      {"not a WIN_CERTIFICATE", std::string("\x10\0\0\0\0\x01\x02\0", 8) + std::string(8, 'x')},
      {"no PKCS #7 inside", std::string("\x10\0\0\0\0\x02\x02\0", 8) + std::string(8, 'x')},
  };
  for (const auto& tc : cases) {
    std::string file = program + tc.table;
    // The certificate table entry of a PE32+ header: offset and size.
    const std::size_t pe = static_cast<unsigned char>(file[0x3c]) | static_cast<unsigned char>(file[0x3d]) << 8;
    const std::size_t entry = pe + 24 + 112 + 4 * 8;
    for (int i = 0; i < 4; ++i) {
      file[entry + i] = static_cast<char>((program.size() >> (8 * i)) & 0xff);
      file[entry + 4 + i] = static_cast<char>((tc.table.size() >> (8 * i)) & 0xff);
    }
    ASSERT_TRUE(mi::tools::IsSignedPe(file)) << tc.name;
    std::string error;
    EXPECT_EQ(mi::tools::WithBlockInSignature(file, "block", error), "") << tc.name;
    EXPECT_FALSE(error.empty()) << tc.name;
  }
}

}  // namespace
