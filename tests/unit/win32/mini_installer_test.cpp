/*
 * Examines the built installer program from outside, first as a file and then as a running
 * process. The file test reads the PE header, the embedded manifest and the version text without
 * starting the program. The process test starts it, finds its windows by process id and window
 * class, asks the wizard to close and answers the confirmation. It is skipped where no window can
 * be created.
 */
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "diag/version_text.h"

namespace {

namespace fs = std::filesystem;

// For example, build/tests/unit/t.exe loses its file name, then unit, then tests, which leaves
// build/mini-installer.exe.
fs::path Program() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // The test program is built in tests/unit of the build folder, the program in its root.
  return fs::path(std::wstring(path, length)).parent_path().parent_path().parent_path() / "mini-installer.exe";
}

// A file that cannot be opened gives an empty string, which the caller's size check turns into a
// failure.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MiniInstallerProgram, IsAWindowsProgramWithItsManifestAndVersion) {
  const std::string bytes = Bytes(Program());
  ASSERT_GT(bytes.size(), 0x100u);
  std::uint32_t peAt = 0;
  // The four bytes at 0x3C of the DOS header hold the offset of the PE signature. The size check
  // above makes this read stay inside the file.
  std::memcpy(&peAt, bytes.data() + 0x3C, 4);
  // The signature takes 4 bytes and the file header 20, so the optional header starts at 24. Its
  // subsystem field lies at 68 and is 2 bytes long, hence 70.
  ASSERT_LT(peAt + 24 + 70, bytes.size());
  // The length is given because the literal contains zero bytes, at which a plain C string would
  // end.
  ASSERT_EQ(bytes.substr(peAt, 4), std::string("PE\0\0", 4));
  std::uint16_t subsystem = 0;
  std::memcpy(&subsystem, bytes.data() + peAt + 24 + 68, 2);  // in the optional header
  EXPECT_EQ(subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

  HMODULE image = LoadLibraryExW(Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(image, nullptr);
  HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // the program's manifest
  ASSERT_NE(found, nullptr);
  // Copied before FreeLibrary, since LockResource points into the loaded image.
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(image, found))),
                             SizeofResource(image, found));
  FreeLibrary(image);
  for (const char* part : {"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", ">PerMonitorV2<",
                           "requestedExecutionLevel level=\"asInvoker\""})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;

  EXPECT_EQ(mi::diag::GetFileVersionText(Program().string(), false), "2.7.0.41");
}

// Carries the search through EnumWindows: the first two fields say what to look for, and window
// receives the match or stays null.
struct TFound {
  DWORD processId;
  const wchar_t* windowClass;
  HWND window;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM found) {
  auto* f = reinterpret_cast<TFound*>(found);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  // TRUE lets the enumeration go on to the next window; FALSE below stops it at the first match.
  if (owner != f->processId || !IsWindowVisible(window) || std::wstring(className) != f->windowClass) return TRUE;
  f->window = window;
  return FALSE;
}

// The process's visible window of that class, waited for while the process runs.
HWND WaitForWindow(const PROCESS_INFORMATION& process, const wchar_t* windowClass) {
  TFound found{process.dwProcessId, windowClass, nullptr};
  // Up to 400 rounds with 50 ms pauses, so about 20 seconds; null comes back after that, or sooner
  // if the process ends.
  for (int i = 0; i < 400 && !found.window; ++i) {
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&found));
    if (!found.window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return found.window;
}

// Wine shows windows only with an X display (scripts/xvfb.sh), and only when
// its server for the prefix was started with one.
bool WindowsCanBeShown() {
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!probe) return false;
  DestroyWindow(probe);
  return true;
}

TEST(MiniInstallerProgram, ShowsTheWizardAndEndsWhenItsCloseIsConfirmed) {
  if (!WindowsCanBeShown()) GTEST_SKIP() << "no display to show windows on";
  // Kept in a writable string because CreateProcessW may modify the command line buffer; the
  // quotes keep a path with spaces together.
  std::wstring commandLine = L"\"" + Program().wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(Program().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  HWND wizard = WaitForWindow(process, L"MiWizardWindow");
  // From here on failures do not leave the test early, so the process is still waited for and its
  // handles are closed.
  EXPECT_NE(wizard, nullptr) << "no window appeared";
  if (wizard) {
    wchar_t title[128] = {};
    GetWindowTextW(wizard, title, 128);
    EXPECT_EQ(std::wstring(title), L"Merquill for Cartora Installation");
    // Posted, because a sent WM_CLOSE would not return while the confirmation is open, and that is
    // answered only below.
    PostMessageW(wizard, WM_CLOSE, 0, 0);
    // The exit confirmation, answered Yes.
    HWND confirm = WaitForWindow(process, L"#32770");
    EXPECT_NE(confirm, nullptr) << "no exit confirmation";
    // The same message a click on the Yes button would produce.
    if (confirm) PostMessageW(confirm, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  }
  const DWORD waited = WaitForSingleObject(process.hProcess, 10000);
  // A program that hangs is ended here, so it does not outlive the test; its code 99 then fails
  // the exit code check too.
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the program did not end";
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
