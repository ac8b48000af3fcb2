/*
 * Builds program files from filler bytes plus an XML cobranding block between two markers, and
 * checks what TInstallerCobranding reads from them. The small helpers compose from the inside out:
 * Element makes one tag, Document wraps the children in the root, and Block adds the markers. A
 * large table covers finding the block, parsing it and its size cap. Later tests cover logo
 * decoding, a missing file, and the process-wide instance that reads the running test program
 * itself. The constants are built in order of declaration, since later ones use earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/png_writer.h"
#include "platform/base64_text.h"
#include "platform/early_work.h"
#include "platform/mapped_file.h"
#include "platform/png_decoder.h"
#include "platform/resources.h"
#include "support/png_chunks.h"
#include "cobranding/cobranding_block.h"
#include "cobranding/installer_cobranding.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "support/utf16_text.h"

namespace {

using mi::cobranding::TInstallerCobranding;
using mi::test::Utf16LeWithBom;

const std::string kMarker(mi::cobranding::CobrandingMarker());
// Stands for the program as built: bytes that hold an "@" now and then.
const std::string kProgram = [] {
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  std::string bytes("\x7f" "ELF", 4);
  // An "@" lands at i = 0, 97, 194 and so on, and also wherever i % 251 is 64, the code of "@".
  // The search for the marker therefore meets many first bytes that lead nowhere.
  for (int i = 0; bytes.size() < 5000; ++i) bytes += (i % 97 == 0) ? '@' : static_cast<char>(i % 251);
  return bytes;
}();
// Opens with the PNG signature but has no chunks after it, so it can be carried as a logo but not
// decoded. The zero byte and \xff show that the bytes come through Base64 unchanged.
constexpr char kLogoBytes[] = "\x89PNG\r\n\x1a\n logo \x00\xff bytes";
// The explicit length keeps the zero byte inside the literal, where a plain C string would end,
// and drops the terminator.
const std::string kLogo(kLogoBytes, sizeof kLogoBytes - 1);
const std::string kLogoBase64 = mi::platform::EncodeBase64(kLogo);

// The value goes in unescaped, so callers write &amp; themselves and can also nest elements or
// pass broken markup.
std::string Element(const std::string& name, const std::string& value) {
  return "<" + name + ">" + value + "</" + name + ">";
}
std::string Files(const std::string& base64) { return Element("files", Element("about_logo", base64)); }
std::string Document(const std::string& children) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Element("cobranding", children);
}
const std::string kFullDocument =
    Document(Element("company_name", "Acme &amp; Co") + Element("cobrand_id", "acme-7") +
             Element("company_url", "https://acme.example/?a=1&amp;b=2") + Files(kLogoBase64));
std::string Block(const std::string& document) { return kMarker + document + kMarker; }

// What the getters should return: text with its entities resolved, and the logo as raw bytes after
// Base64 decoding. A value-initialised one means that nothing was read.
struct TExpected {
  std::string name, id, url, logo;
};

TEST(InstallerCobranding, ReadsTheBlockOfAProgramFile) {
  const TExpected full{"Acme & Co", "acme-7", "https://acme.example/?a=1&b=2", kLogo};
  const TExpected none{};
  std::string splitLogo;
  // Five is not a multiple of four, so the line breaks fall inside Base64 groups and not just
  // between them. The decoder has to skip the white space wherever it stands.
  for (size_t i = 0; i < kLogoBase64.size(); i += 5) splitLogo += kLogoBase64.substr(i, 5) + "\r\n  ";
  // A closing marker that starts 11 bytes before a window edge 64 KiB from
  // the end, where one read of the file ends as well.
  const std::string straddlingTail(64 * 1024 - kMarker.size() + 11, 'T');

  struct TCase {
    const char* name;
    std::string file;
    TExpected expected;
  };
  // Rows expecting `none` fail before the first value is taken; others can keep part of a
  // document. Where an element comes twice the last one wins: "First" gives way to "Second", and
  // the long logo to "short". The company name alone is still returned when the identifier is
  // empty, though the branding then does not count as existing.
  std::vector<TCase> cases = {
      {"no marker", kProgram, none},
      {"one marker", kProgram + kMarker + kFullDocument, none},
      {"block at the end", kProgram + Block(kFullDocument), full},
      {"three markers: the last two hold the block",
       kProgram + kMarker + Document(Element("company_name", "Old") + Element("cobrand_id", "old")) +
           Block(kFullDocument),
       full},
      {"empty identifier",
       kProgram + Block(Document(Element("company_name", "Acme &amp; Co") + "<cobrand_id/>" + Files(kLogoBase64))),
       {"Acme & Co", "", "", kLogo}},
      {"elements after files",
       kProgram + Block(Document(Files(kLogoBase64) + Element("company_name", "Acme &amp; Co") +
                                 Element("cobrand_id", "acme-7") +
                                 Element("company_url", "https://acme.example/?a=1&amp;b=2"))),
       full},
      {"logo split over lines",
       kProgram + Block(Document(Element("company_name", "N") + Element("cobrand_id", "I") + Files(splitLogo))),
       {"N", "I", "", kLogo}},
      {"block before trailing data", kProgram + Block(kFullDocument) + "SIGNATURE@DATA@", full},
      {"nothing between the markers", kProgram + kMarker + kMarker, none},
      {"markers sharing their @", kProgram + kMarker + kMarker.substr(1), none},
      {"marker straddling a window edge", kProgram + Block(kFullDocument) + straddlingTail, full},
      {"not well-formed", kProgram + Block(Document("<company_name>N</cobrand_id>")), none},
      {"another root element",
       kProgram + Block("<branding>" + Element("company_name", "N") + Element("cobrand_id", "I") + "</branding>"),
       none},
      {"names compared with letter case",
       kProgram + Block(Document(Element("Company_Name", "N") + Element("cobrand_id", "I"))), {"", "I", "", ""}},
      {"a later element overwrites an earlier one",
       kProgram + Block(Document(Element("company_name", "First") + Element("cobrand_id", "I") +
                                 Files(kLogoBase64) + Element("company_name", "Second") +
                                 Files(mi::platform::EncodeBase64("short")))),
       {"Second", "I", "", "short"}},
      {"encoding from the byte-order mark",
       kProgram + Block(Utf16LeWithBom("<cobranding><company_name>N</company_name><cobrand_id>I</cobrand_id>"
                                       "</cobranding>")),
       {"N", "I", "", ""}},
#ifndef _WIN32
      // How far each XML reader gets with these is the XML tests' matter
      // (cobranding_xml_test.cpp): wine's reader takes no Latin-1, and
      // XmlLite stops at the DTD before the first value.
      {"encoding from the declaration",
       kProgram + Block("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><cobranding><company_name>Caf\xe9"
                        "</company_name></cobranding>"),
       {"Caf\xc3\xa9", "", "", ""}},
#endif
      // Reading stops at the first value it cannot take; earlier values stay.
      {"element inside a value",
       kProgram + Block(Document(Element("company_name", "N") + Element("cobrand_id", "<b>I</b>") +
                                 Element("company_url", "u"))),
       {"N", "", "", ""}},
      {"logo that is not Base64",
       kProgram + Block(Document(Element("company_name", "N") + Files("QUJD" "R") + Element("cobrand_id", "I"))),
       {"N", "", "", ""}},
#ifndef _WIN32
      {"entities are not expanded",
       kProgram + Block("<?xml version=\"1.0\"?><!DOCTYPE cobranding [<!ENTITY e \"expanded\">"
                        "<!ENTITY x SYSTEM \"/etc/hostname\">]><cobranding><company_url>u</company_url>"
                        "<company_name>&e;</company_name><cobrand_id>&x;</cobrand_id></cobranding>"),
       {"", "", "u", ""}},
#endif
  };
  // One directory serves all rows; each row overwrites the same file in it.
  mi::test::TScratchDir dir("cobranding");
  // e0 is 40 bytes and each further entity names the one before it ten times, so e12 would expand
  // to 40 * 10^12 bytes, though the document that declares them is tiny.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE cobranding [<!ENTITY e0 \"" + std::string(40, 'a') + "\">";
  // Starts at 1 because every level refers to the level below, and e0 holds the plain text.
  for (int i = 1; i <= 12; ++i) {
    laughs += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&e" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><cobranding><company_name>&e12;</company_name><cobrand_id>I</cobrand_id></cobranding>";
  // The company name is the first value, so a reader that stops there returns no identifier
  // either, and the row expects nothing at all.
  cases.push_back({"entities that would grow to 40 TB", kProgram + Block(laughs), none});
  // A comment pads the document to the block's size cap, and one byte over.
  const auto padded = [](size_t size) {
    // The 7 is the length of "<!--" and "-->" together, so the result is exactly `size` bytes. The
    // size must be at least that of kFullDocument plus 7, or the unsigned subtraction wraps round.
    // The comment follows the root element, where XML still allows one, so the values stay the
    // same.
    return kFullDocument + "<!--" + std::string(size - kFullDocument.size() - 7, '.') + "-->";
  };
  const size_t cap = static_cast<size_t>(mi::cobranding::kMaxCobrandingBlockBytes);
#ifndef _WIN32
  // Wine's XmlLite faults now and then in a comment of megabytes; the cap
  // itself is the portable block reader's, checked here on Linux.
  cases.push_back({"block at the size cap", kProgram + Block(padded(cap)), full});
#endif
  // The cap counts the document without its markers: cap bytes are read, cap + 1 are not. The
  // block is then ignored whole, not cut short, so even the values at its front are missing.
  cases.push_back({"block over the size cap: not read", kProgram + Block(padded(cap + 1)), none});

  for (const auto& tc : cases) {
    const std::string path = dir / "installer";
    // The file must be complete before the constructor runs on the next line, as each row's object
    // reads this same path.
    mi::test::WriteWholeFile(path, tc.file);
    TInstallerCobranding cobranding(path);
    EXPECT_EQ(cobranding.CompanyName(), tc.expected.name) << tc.name;
    EXPECT_EQ(cobranding.CobranderId(), tc.expected.id) << tc.name;
    EXPECT_EQ(cobranding.CompanyUrl(), tc.expected.url) << tc.name;
    EXPECT_EQ(cobranding.AboutLogo(), tc.expected.logo) << tc.name;
    // Branding exists only with both a name and an identifier. A row such as {"N", "", "", ""}
    // returns its name and still reports false.
    EXPECT_EQ(cobranding.IsExist(), !tc.expected.name.empty() && !tc.expected.id.empty()) << tc.name;
  }
}

// The logo is decoded once, as the block is read, within the logo limits;
// the window only draws the picture.
TEST(InstallerCobranding, DecodesTheLogoOnceAsTheBlockIsRead) {
  const std::string welcome(*mi::platform::FindResource("WELCOME"));
  // A single row of 1025 pixels at three bytes each, so the width alone takes the picture over the
  // logo limits, not its height or its size in memory.
  const std::string tooWide = EncodePng(1025, 1, false, PixelsFrom("x", 1025 * 3));
  // The same picture as `welcome` with 300 text chunks added, so only the chunk count can be the
  // reason for refusing it.
  const std::string tooManyChunks = mi::test::WithChunksAfterHeader(welcome, mi::test::TextChunks(300));
  // The "no identifier" row carries a good picture: without an identifier the logo is not decoded,
  // however valid it is.
  struct {
    const char* name;
    std::string id, logo;
    bool decoded;
  } cases[] = {
      {"a logo", "acme-7", welcome, true},
      {"no identifier", "", welcome, false},
      {"no PNG", "acme-7", kLogo, false},
      {"wider than a logo may be", "acme-7", tooWide, false},
      {"more chunks than a logo may have", "acme-7", tooManyChunks, false},
  };
  mi::test::TScratchDir dir("cobranding-logo");
  for (const auto& tc : cases) {
    const std::string path = dir / "installer";
    mi::test::WriteWholeFile(path, kProgram + Block(Document(Element("company_name", "N") +
                                                             Element("cobrand_id", tc.id) +
                                                             Files(mi::platform::EncodeBase64(tc.logo)))));
    const TInstallerCobranding cobranding(path);
    // The raw bytes are kept even when the picture is refused, so a non-empty AboutLogo does not
    // mean that there is a picture to draw.
    EXPECT_EQ(cobranding.AboutLogo(), tc.logo) << tc.name;
    // An assertion that ends the test, because the next step dereferences the picture.
    ASSERT_EQ(cobranding.AboutLogoPicture().has_value(), tc.decoded) << tc.name;
    if (tc.decoded) {
      // Decoding the same bytes directly gives the pixels to compare with, so the test needs no
      // stored picture.
      EXPECT_EQ(cobranding.AboutLogoPicture()->rgba, mi::platform::DecodePng(tc.logo)->rgba) << tc.name;
    }
  }
}

TEST(InstallerCobranding, AnUnreadableFileGivesNothing) {
  // A file that cannot be opened is no error for the caller: the object is built all the same and
  // its values are empty.
  TInstallerCobranding cobranding("/nonexistent/installer");
  EXPECT_FALSE(cobranding.IsExist());
  EXPECT_TRUE(cobranding.AboutLogo().empty());
}

// The marker is joined at run time, so a program never finds it in itself.
TEST(InstallerCobranding, AnUnbrandedProgramHoldsNoMarker) {
  EXPECT_FALSE(mi::cobranding::GetInstallerCobranding().IsExist());
  const auto self = mi::platform::TMappedFile::OpenRunningProgram();
  ASSERT_TRUE(self) << self.ErrorText();
  // Without this check an empty mapping would pass the search below, since nothing is ever found
  // in no bytes.
  ASSERT_FALSE(self->Bytes().empty());
  // Searches the program's file, not its memory, where kMarker does hold the joined marker by now.
  EXPECT_EQ(self->Bytes().find(kMarker), std::string::npos);
}

// The start reads the process's branding on a thread of its own; the window
// asking at the same time gets that one reading, finished.
TEST(InstallerCobranding, ThePrefetchAndAnEarlyCallerShareOneReading) {
  const mi::cobranding::TInstallerCobranding* seen = nullptr;
  {
    // The prefetch lives only in this block, so it is gone before the last comparison, while the
    // branding it asked for must outlive it.
    mi::platform::TEarlyWork prefetch("mi-test-early", {[] { mi::cobranding::GetInstallerCobranding(); }});
    // Keeps the address, not a copy, so that the check after the block can tell one shared object
    // from two equal ones.
    seen = &mi::cobranding::GetInstallerCobranding();
    EXPECT_FALSE(seen->IsExist()) << "the test program carries no block";
  }
  EXPECT_EQ(seen, &mi::cobranding::GetInstallerCobranding());
}

}  // namespace
