/*
 * Tests the writing of a branded program copy by reading the result back with the installer's own
 * reader, so that writer and reader are held to the same limits. Both tests run a table through
 * one scratch folder: a refused case must return an error text and must not leave a new block
 * behind, an accepted one must give back what went in.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cobranding/installer_cobranding.h"
#include "fuzz/png_writer.h"
#include "platform/resources.h"
#include "support/png_chunks.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "tools/cobrand/branded_copy.h"

namespace {

using mi::test::ReadWholeFile;
using mi::test::WriteWholeFile;

// Values the block's XML cannot carry are refused before anything is
// written, so a file already at the output path stays as it was; unusual
// characters XML does carry are written and read back.
TEST(BrandedCopy, WritesOnlyWhatTheReaderReadsBack) {
  // XML 1.0 has no place for U+FFFE, U+FFFF, surrogates or most control characters. In the bytes,
  // EF BF BF is U+FFFF, ED A0 80 would be the surrogate U+D800, and C0 AF spells the slash 2F in
  // two bytes where UTF-8 demands one. U+FFFD, just below the excluded pair, is allowed.
  struct {
    const char* name;
    std::string companyName, companyUrl;
    bool written;
  } cases[] = {
      {"U+FFFF in the address", "Acme", "https://acme.example/\xEF\xBF\xBF", false},
      {"U+FFFE in the name", "Ac\xEF\xBF\xBEme", "", false},
      {"overlong form of '/'", "Acme", "https:\xC0\xAF/acme.example", false},
      {"surrogate", "Acme \xED\xA0\x80", "", false},
      {"control character", "Ac\x01me", "", false},
      {"U+FFFD, a C1 character and a character beyond U+FFFF", "Acme \xEF\xBF\xBD\xC2\x85\xF0\x9F\x98\x80",
       "https://acme.example/\xC3\xA9", true},
  };
  mi::test::TScratchDir dir("branded-copy");
  WriteWholeFile(dir / "program", "\x7f" "ELF program bytes");
  for (const auto& tc : cases) {
    // Written anew for each case, so that a refused write can be told from one that touched the
    // file.
    WriteWholeFile(dir / "out", "an earlier copy");
    const mi::tools::TBranding branding{tc.companyName, "acme-7", tc.companyUrl, ""};
    const std::string error = mi::tools::WriteBrandedCopy(dir / "program", dir / "out", branding);
    EXPECT_EQ(error.empty(), tc.written) << tc.name << ": " << error;
    if (!tc.written) {
      EXPECT_EQ(ReadWholeFile(dir / "out"), "an earlier copy") << tc.name;
      continue;
    }
    const mi::cobranding::TInstallerCobranding read(dir / "out");
    EXPECT_EQ(read.CompanyName(), tc.companyName) << tc.name;
    EXPECT_EQ(read.CompanyUrl(), tc.companyUrl) << tc.name;
  }
}

// A logo the installer would not decode, or a block it would not read, is
// refused here rather than shipped to show the built-in logo.
TEST(BrandedCopy, RefusesALogoOrABlockTheInstallerWouldNotTake) {
  // The built-in welcome picture serves as a logo known to decode; the cases below spoil it or
  // swap it.
  const std::string logo(*mi::platform::FindResource("WELCOME"));
  struct {
    const char* name;
    std::string logo, companyName;
    bool written;
  } cases[] = {
      {"a logo", logo, "Acme", true},
      {"wider than a logo may be", EncodePng(1025, 1, false, PixelsFrom("x", 1025 * 3)), "Acme", false},
      {"more chunks than a logo may have", mi::test::WithChunksAfterHeader(logo, mi::test::TextChunks(300)), "Acme", false},
      {"more bytes than a logo may have", logo + std::string(2 * 1024 * 1024, 'x'), "Acme", false},
      {"a block over its size cap", logo, std::string(5 * 1024 * 1024, 'A'), false},
  };
  mi::test::TScratchDir dir("branded-copy-logo");
  WriteWholeFile(dir / "program", "\x7f" "ELF program bytes");
  for (const auto& tc : cases) {
    WriteWholeFile(dir / "logo.png", tc.logo);
    const mi::tools::TBranding branding{tc.companyName, "acme-7", "", dir / "logo.png"};
    const std::string error = mi::tools::WriteBrandedCopy(dir / "program", dir / "out", branding);
    EXPECT_EQ(error.empty(), tc.written) << tc.name << ": " << error;
    EXPECT_EQ(mi::cobranding::TInstallerCobranding(dir / "out").AboutLogoPicture().has_value(), tc.written)
        << tc.name;
    // Otherwise a refused case would find the copy of the first case, with its logo, and seem to
    // have been written.
    std::remove((dir / "out").c_str());
  }
}

}  // namespace
