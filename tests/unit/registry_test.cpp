/*
 * Checks the registry view that is read from a folder of .reg text files, and the writer that
 * produces such a file. Each test fills a scratch folder and asks for values through Lookup, which
 * opens the key and reads one string from it. The cases cover the text format, UTF-16 exports, the
 * merging of several files, the kinds of file that are skipped, and a written file being read
 * back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "platform/linux/reg_file.h"
#include "platform/registry.h"

namespace {

using mi::platform::OpenKeyReadOnly;
using mi::platform::WriteRegFile;
using mi::test::TScratchDir;
using mi::test::WriteWholeFile;

// Ends its lines with CR LF, while many cases go on with a bare LF, so the reader has to accept
// both, even mixed in one file.
const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
// Has no root in front: keys are asked for without it, while sections in the files begin with
// HKEY_LOCAL_MACHINE.
const std::string kUninstall =
    R"(SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\{3B7E2C11}_is1)";

// Folds three outcomes into one optional that a table can hold: the text "<no key>" if the key
// does not open, nullopt if the key lacks such a string value, otherwise the value.
std::optional<std::string> Lookup(const std::string& folder, const std::string& key, const std::string& name) {
  auto opened = OpenKeyReadOnly(folder, key);
  if (!opened) return std::string("<no key>");
  return opened->ReadString(name);
}

TEST(Registry, ReadsStringValuesOfOneFile) {
  const std::string section = "[HKEY_LOCAL_MACHINE\\" + kUninstall + "]\r\n";
  // Bad lines cost only themselves, but a file without a known header is dropped whole. A key
  // exists as soon as a deeper section does, matched by whole path parts:
  // software\microsoft\windows opens, SOFTWARE\Micro does not. The junk case passes its length, 5,
  // because its first byte is zero and would otherwise end the text.
  struct Case {
    const char* what;
    std::string text;
    std::string key;
    std::string name;
    std::optional<std::string> value;
  } cases[] = {
      {"plain value", kHeader + section + R"("Inno Setup: App Path"="/opt/Cartora Manager")" "\r\n",
       kUninstall, "Inno Setup: App Path", "/opt/Cartora Manager"},
      {"escapes", kHeader + section + R"("Path"="C:\\Program Files\\\"Q\"")" "\n",
       kUninstall, "path", R"(C:\Program Files\"Q")"},
      {"key and name without regard to case",
       kHeader + "[hkey_local_machine\\software\\MICROSOFT\\windows\\currentversion\\uninstall\\{3b7e2c11}_IS1]\n\"NAME\"=\"v\"\n",
       kUninstall, "name", "v"},
      {"default value", kHeader + section + "@=\"default\"\n", kUninstall, "", "default"},
      {"REGEDIT4 header", "REGEDIT4\n\n" + section + "\"a\"=\"4\"\n", kUninstall, "a", "4"},
      {"UTF-8 mark", "\xEF\xBB\xBF" + kHeader + section + "\"a\"=\"\xC3\xA9\"\n", kUninstall, "a", "\xC3\xA9"},
      {"missing value", kHeader + section + "\"a\"=\"1\"\n", kUninstall, "b", std::nullopt},
      {"missing key", kHeader + section + "\"a\"=\"1\"\n", "SOFTWARE\\Other", "a", "<no key>"},
      {"parent of a section exists", kHeader + section + "\"a\"=\"1\"\n",
       R"(software\microsoft\windows)", "a", std::nullopt},
      {"prefix of a name is not a parent", kHeader + section, R"(SOFTWARE\Micro)", "a", "<no key>"},
      {"dword and hex values skipped, with continuation lines",
       kHeader + section + "\"n\"=dword:00000001\n\"h\"=hex:01,02,\\\n  03,04\n\"a\"=\"after\"\n",
       kUninstall, "a", "after"},
      {"non-string value is not a string", kHeader + section + "\"n\"=dword:00000001\n", kUninstall, "n", std::nullopt},
      {"unknown escape skips the line", kHeader + section + R"("a"="x\ty")" "\n", kUninstall, "a", std::nullopt},
      {"unterminated text skips the line", kHeader + section + "\"a\"=\"open\n", kUninstall, "a", std::nullopt},
      {"text after the value skips the line", kHeader + section + "\"a\"=\"v\" junk\n", kUninstall, "a", std::nullopt},
      {"other roots are not the view",
       kHeader + "[HKEY_CURRENT_USER\\" + kUninstall + "]\n\"a\"=\"1\"\n", kUninstall, "a", "<no key>"},
      {"deleted key", kHeader + "[-HKEY_LOCAL_MACHINE\\" + kUninstall + "]\n\"a\"=\"1\"\n", kUninstall, "a", "<no key>"},
      {"no header: file ignored", section + "\"a\"=\"1\"\n", kUninstall, "a", "<no key>"},
      {"binary junk ignored", std::string("\x00\xFF[\x01\"", 5), kUninstall, "a", "<no key>"},
      {"later line wins", kHeader + section + "\"a\"=\"1\"\n\"A\"=\"2\"\n", kUninstall, "a", "2"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, since files lying in one folder are merged and an earlier case
    // would leak into the next.
    TScratchDir dir("reg");
    WriteWholeFile(dir / "entry.reg", c.text);
    EXPECT_EQ(Lookup(dir.Path(), c.key, c.name), c.value) << c.what;
  }
}

TEST(Registry, ReadsRegeditsUtf16Exports) {
  std::string utf8 = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n\"a\"=\"\xE2\x82\xAC\xF0\x9F\x98\x80\"\r\n";
  // The byte order mark of little-endian UTF-16, so each unit below is written low byte first.
  std::string utf16 = "\xFF\xFE";
  // No step in the loop head: each branch moves on by the length of its UTF-8 sequence, which is
  // 1, 3 or 4 bytes.
  for (size_t i = 0; i < utf8.size();) {
    // Enough of a transcoder for this text: ASCII, one BMP sign, one pair.
    auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      utf16 += utf8[i++];
      utf16 += '\0';
    } else if (lead == 0xE2) {
      utf16 += "\xAC\x20";  // U+20AC
      i += 3;
    } else {
      // The surrogate pair D83D DE00. The length is given because the third byte is zero and would
      // cut the literal short.
      utf16 += std::string("\x3D\xD8\x00\xDE", 4);  // U+1F600
      i += 4;
    }
  }
  TScratchDir dir("reg");
  WriteWholeFile(dir / "export.reg", utf16);
  EXPECT_EQ(Lookup(dir.Path(), "SOFTWARE\\A", "a"), "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// The files to be ignored sort after b.REG, so if one of them were read, its "v" would replace
// "second" and the test would notice. A value that only the first file has survives the merge.
TEST(Registry, MergesTheFolderInNameOrderAndIgnoresOtherFiles) {
  TScratchDir dir("reg");
  WriteWholeFile(dir / "a.reg", kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"v\"=\"first\"\n\"only-a\"=\"1\"\n");
  WriteWholeFile(dir / "b.REG", kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"v\"=\"second\"\n");
  WriteWholeFile(dir / "c.txt", kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"v\"=\"not a reg file\"\n");
  WriteWholeFile(dir / "broken.reg", "garbage\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"v\"=\"bad\"\n");
  std::filesystem::create_directory(dir / "folder.reg");
  EXPECT_EQ(Lookup(dir.Path(), "SOFTWARE\\A", "v"), "second");
  EXPECT_EQ(Lookup(dir.Path(), "SOFTWARE\\A", "only-a"), "1");
  EXPECT_FALSE(OpenKeyReadOnly(dir / "missing", "SOFTWARE\\A"));
}

// Only regular files that are no links, and not oversized ones: a FIFO
// nobody writes to must not hold the reader.
TEST(Registry, ReadsOnlySmallRegularFilesAndNeverBlocks) {
  TScratchDir dir("reg");
  // Holds the link's target outside the folder being read, so its text could get in only through
  // the link.
  TScratchDir elsewhere("reg");
  const std::string section = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n";
  WriteWholeFile(dir / "a.reg", section + "\"v\"=\"regular\"\n");
  ASSERT_EQ(::mkfifo((dir / "b-fifo.reg").c_str(), 0600), 0);
  WriteWholeFile(elsewhere / "linked.reg", section + "\"v\"=\"through a link\"\n");
  std::filesystem::create_symlink(elsewhere / "linked.reg", dir / "c-link.reg");
  // Well formed but for its size: 2 << 20 is 2,097,152 characters in a single value.
  WriteWholeFile(dir / "d-huge.reg", section + "\"v\"=\"" + std::string(2 << 20, 'x') + "\"\n");

  EXPECT_EQ(Lookup(dir.Path(), "SOFTWARE\\A", "v"), "regular");
}

TEST(Registry, WrittenFileReadsBackAndReplacesTheOldOneWhole) {
  TScratchDir dir("reg");
  // The folder does not exist yet; the writer has to create it.
  const std::string path = dir / "new folder/uninstall.reg";
  // Quotes and a backslash need escaping on the way out and back, and the empty name is the key's
  // default value.
  const std::vector<mi::platform::TRegValue> values = {
      {"Inno Setup: App Path", R"(/home/u/Merquill Apps\"x")"}, {"", "default"}, {"DisplayVersion", "3.1"}};
  ASSERT_TRUE(WriteRegFile(path, kUninstall, {{"DisplayVersion", "3.0"}}));
  ASSERT_TRUE(WriteRegFile(path, kUninstall, values));

  for (const auto& [name, value] : values) {
    EXPECT_EQ(Lookup(dir / "new folder", kUninstall, name), value) << name;
  }
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "new folder")) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "uninstall.reg");
  }
  EXPECT_EQ(files, 1u);  // no temporary file left beside it

  // A value with a line break is refused with a message, and the file from the previous write
  // stays in place, still saying 3.1.
  EXPECT_NE(WriteRegFile(path, kUninstall, {{"a", "line\nbreak"}}).ErrorText(), "");
  EXPECT_EQ(Lookup(dir / "new folder", kUninstall, "DisplayVersion"), "3.1");
}

}  // namespace
