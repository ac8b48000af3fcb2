/*
 * Writes values through the Windows registry functions and reads them back through
 * OpenKeyReadOnly, so the reader is checked against the system and not against itself. Each test
 * makes a key of its own, fills it if it needs values, and opens it again by the name of its root
 * and its path. The key object must outlive the reads, as its destructor deletes the key.
 */
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <optional>
#include <string>

#include "platform/registry.h"

namespace {

using mi::platform::OpenKeyReadOnly;

// A key of this run's own below root, removed with its values afterwards.
class TTestKey {
 public:
  // The process id and the tick count keep the paths of parallel and repeated runs apart. The view
  // is kept because creating and deleting must both name the same one.
  TTestKey(HKEY root, REGSAM view = 0)
      : root_(root), view_(view),
        path_(L"Software\\MiniInstallerTests\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
              std::to_wstring(GetTickCount64())) {
    // Missing parent keys are made on the way. Without the right to write below root, created_
    // stays false, and the tests ask Created() before going on.
    created_ = RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_, nullptr, &key_,
                               nullptr) == ERROR_SUCCESS;
  }
  ~TTestKey() {
    if (!created_) return;
    RegCloseKey(key_);
    // Removes this key alone; the parent MiniInstallerTests stays.
    RegDeleteKeyExW(root_, path_.c_str(), view_, 0);
  }
  bool Created() const { return created_; }
  // Copying character by character is right only while the path is plain ASCII, as it is here.
  std::string Path() const { return std::string(path_.begin(), path_.end()); }
  void Set(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    // A failed assertion leaves only this function, and the test that called it runs on.
    ASSERT_EQ(RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }
  void SetText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    // The size is in bytes and includes the closing null: "default" is 7 characters, so 16 bytes.
    Set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }

 private:
  HKEY root_;
  REGSAM view_;
  std::wstring path_;
  HKEY key_ = nullptr;
  bool created_ = false;
};

TEST(WindowsRegistry, ReadsWhatWasWrittenThroughTheSystem) {
  TTestKey key(HKEY_CURRENT_USER);
  ASSERT_TRUE(key.Created());
  key.SetText(L"Inno Setup: App Path", L"C:\\Program Files (x86)\\Cartora \u00e9");
  key.SetText(L"", L"default");
  key.SetText(L"Expand", L"%ProgramFiles%\\App", REG_EXPAND_SZ);
  const wchar_t unterminated[] = {L'a', L'b'};
  // These 4 bytes are stored without a closing null, so a reader has to go by the stored size.
  key.Set(L"Unterminated", REG_SZ, unterminated, sizeof unterminated);
  const DWORD number = 0x12345678;
  key.Set(L"Number", REG_DWORD, &number, sizeof number);
  const unsigned char binary[] = {1, 2, 3};
  key.Set(L"Binary", REG_BINARY, binary, sizeof binary);

  const auto opened = OpenKeyReadOnly("HKEY_CURRENT_USER", key.Path());
  ASSERT_TRUE(opened);
  // Names match in any case, and the e with its accent, one UTF-16 unit in the registry, comes
  // back as the two UTF-8 bytes C3 A9. Values that are not text give nothing, the same as a
  // missing one.
  struct Case {
    const char* name;
    std::optional<std::string> text;
  } cases[] = {
      {"Inno Setup: App Path", "C:\\Program Files (x86)\\Cartora \xC3\xA9"},
      {"inno setup: app path", "C:\\Program Files (x86)\\Cartora \xC3\xA9"},
      {"", "default"},
      {"Expand", "%ProgramFiles%\\App"},  // as stored: the caller expands if it wants to
      {"Unterminated", "ab"},
      {"Number", std::nullopt},
      {"Binary", std::nullopt},
      {"Missing", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(opened->ReadString(c.name), c.text) << c.name;
  EXPECT_EQ(opened->ReadDword("Number"), 0x12345678u);
  EXPECT_EQ(opened->ReadDword("Inno Setup: App Path"), std::nullopt);
  EXPECT_EQ(opened->ReadDword("Missing"), std::nullopt);
}

TEST(WindowsRegistry, MissingKeysAndUnknownRootsDoNotOpen) {
  TTestKey key(HKEY_CURRENT_USER);
  ASSERT_TRUE(key.Created());
  // The key itself exists, so these fail only for the missing subkey or for the root's name.
  EXPECT_FALSE(OpenKeyReadOnly("HKEY_CURRENT_USER", key.Path() + "\\Missing"));
  EXPECT_FALSE(OpenKeyReadOnly("HKEY_NOWHERE", key.Path()));
  EXPECT_FALSE(OpenKeyReadOnly("", key.Path()));
}

// A 32-bit setup writes below HKEY_LOCAL_MACHINE\SOFTWARE in the 32-bit view;
// a 64-bit program reads the other one unless it asks.
TEST(WindowsRegistry, ReadsTheViewA32BitSetupWritesTo) {
  TTestKey in32(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY);
  if (!in32.Created()) GTEST_SKIP() << "HKEY_LOCAL_MACHINE cannot be written here";
  in32.SetText(L"View", L"32");
  const auto opened = OpenKeyReadOnly("HKEY_LOCAL_MACHINE", in32.Path());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->ReadString("View"), "32");

  // Looks for the same path in the 64-bit view. Were the key there as well, the read above would
  // not show which view it came from.
  HKEY in64 = nullptr;
  const std::string narrow = in32.Path();
  const std::wstring path(narrow.begin(), narrow.end());
  const LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &in64);
  if (rc == ERROR_SUCCESS) RegCloseKey(in64);
  EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND) << "the 64-bit view should not have the key";
}

}  // namespace
