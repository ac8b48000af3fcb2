#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path OwnFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(std::wstring(path, length)).parent_path();
}

// Sets an environment variable for the children this test starts, and puts
// the old value back.
class TScopedVariable {
 public:
  TScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    wchar_t old[4096];
    const DWORD length = GetEnvironmentVariableW(name, old, 4096);
    if (length > 0 && length < 4096) old_ = std::wstring(old, length);
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~TScopedVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

// Tells wine to prefer a native DLL over its own for one program name, as
// WINEDLLOVERRIDES=<dll>=n,b does (which wine takes from the Unix side only,
// not from a parent's Windows environment); removed afterwards.
class TWineNativeFirst {
 public:
  TWineNativeFirst(const std::wstring& program, const wchar_t* dll)
      : key_(L"Software\\Wine\\AppDefaults\\" + program + L"\\DllOverrides") {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
      const wchar_t order[] = L"native,builtin";
      RegSetValueExW(key, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order);
      RegCloseKey(key);
    }
  }
  ~TWineNativeFirst() {
    RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, key_.substr(0, key_.rfind(L'\\')).c_str());
  }

 private:
  std::wstring key_;
};

DWORD RunProbe(const fs::path& program, const std::wstring& argument) {
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + argument;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      program.parent_path().c_str(), &startup, &process))
    return 0xFFFFFFFF;
  WaitForSingleObject(process.hProcess, 30000);
  DWORD exitCode = 0xFFFFFFFF;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

// An installer run from Downloads, with a system DLL planted beside it that
// wine is told to prefer over its own: restricted, the program never loads
// it, whether it loads the DLL by name (version.dll) or at the first call of
// a delay-loaded import (crypt32.dll); the control run shows the plant would
// have worked without.
TEST(DllSearch, APlantedSystemDllBesideTheProgramIsNotLoaded) {
  struct {
    const wchar_t* dll;
    const wchar_t* probeArgument;
  } cases[] = {{L"version", L""}, {L"crypt32", L" crypt32"}};
  for (const auto& tc : cases) {
    const std::string name = fs::path(tc.dll).string();
    const fs::path downloads =
        fs::temp_directory_path() / ("mi downloads " + name + " " + std::to_string(GetCurrentProcessId()));
    // Wine's process ids repeat from run to run: a killed run's folder may be there.
    fs::remove_all(downloads);
    fs::create_directories(downloads);
    const std::wstring program = std::wstring(L"mi_planted_") + tc.dll + L"_setup.exe";
    fs::copy_file(OwnFolder() / "dll_search_probe.exe", downloads / program, fs::copy_options::overwrite_existing);
    fs::copy_file(OwnFolder() / "planted" / "version.dll", downloads / (name + ".dll"),
                  fs::copy_options::overwrite_existing);
    const fs::path mark = downloads / "planted dll was loaded";
    TScopedVariable markVariable(L"MI_PLANTED_MARK", mark.wstring());
    TWineNativeFirst nativeFirst(program, tc.dll);

    EXPECT_EQ(RunProbe(downloads / program, std::wstring(L"restricted") + tc.probeArgument), 0u) << name;
    EXPECT_FALSE(fs::exists(mark)) << name << ": the planted DLL was loaded with the search restricted";

    EXPECT_EQ(RunProbe(downloads / program, std::wstring(L"open") + tc.probeArgument), 1u)
        << name << ": the control run should load the planted DLL";
    EXPECT_TRUE(fs::exists(mark)) << name;
    fs::remove_all(downloads);
  }
}

}  // namespace
