#include "platform/process.h"
#include "platform/sealed_image.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <mutex>

#include "platform/child_reaper.h"
#include "platform/command_line.h"
#include "platform/native_handle.h"
#include "platform/win32/process_start.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

namespace {

// CreateProcessW's limit, its terminating NUL included.
constexpr size_t kMaxCommandLine = 32767;
// ERROR_ELEVATION_REQUIRED, which mingw's headers lack.
constexpr DWORD kElevationRequired = 740;

std::mutex g_answerMutex;
std::function<unsigned long(TStartWay)> g_startAnswer;

// The error a test has the way answer in place of the system, or 0.
unsigned long TestAnswer(TStartWay way) {
  std::lock_guard lock(g_answerMutex);
  return g_startAnswer ? g_startAnswer(way) : 0;
}

// The program a bare name means: looked up on PATH only, never in the
// current folder (where a downloaded file may lie), ".exe" added when the
// name has no extension.
TResult<std::wstring> FindProgram(const std::string& name) {
  const std::wstring wide = Widen(name);
  if (wide.find_first_of(L"\\/:") != std::wstring::npos) return wide;
  const DWORD pathSize = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
  std::wstring path(pathSize, L'\0');
  if (pathSize == 0 || ::GetEnvironmentVariableW(L"PATH", path.data(), pathSize) == 0)
    return TError{"Cannot start " + name + ": no PATH to look it up on", ERROR_FILE_NOT_FOUND};
  std::wstring found(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::SearchPathW(path.c_str(), wide.c_str(), L".exe", static_cast<DWORD>(found.size()),
                                       found.data(), nullptr);
    if (length == 0) return LastWin32Error("Cannot start " + name);
    if (length < found.size()) {
      found.resize(length);
      return found;
    }
    found.resize(length);
  }
}

// The attribute list that names the only handles a child inherits.
class TInheritedHandles {
 public:
  TStatus Init(HANDLE* handles, size_t count) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_ = std::make_unique<char[]>(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.get());
    if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) return LastWin32Error("Cannot prepare a start");
    list_ = list;
    if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles, count * sizeof(HANDLE),
                                     nullptr, nullptr))
      return LastWin32Error("Cannot prepare a start");
    return {};
  }
  ~TInheritedHandles() {
    if (list_) ::DeleteProcThreadAttributeList(list_);
  }
  LPPROC_THREAD_ATTRIBUTE_LIST List() const { return list_; }

 private:
  std::unique_ptr<char[]> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Starts program with the line built from argv, its standard handles on
// NUL and no other handle of ours, in folder (empty: ours); returns the
// process handle.
TResult<TUniqueHandle> Start(const std::wstring& program, const std::vector<std::string>& argv, DWORD extraFlags,
                             const std::wstring& folder = {}) {
  const auto line = BuildCommandLine(argv);
  if (!line) return line.Error();
  std::wstring commandLine = Widen(*line);
  if (commandLine.size() >= kMaxCommandLine) return TError{"The command line is too long to start " + argv.front()};

  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  TUniqueHandle nul(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!nul.Valid()) return LastWin32Error("Cannot start " + argv.front());
  HANDLE inherited[] = {nul.Get()};
  TInheritedHandles handles;
  if (auto status = handles.Init(inherited, 1); !status) return status.Error();

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nul.Get();
  startup.StartupInfo.hStdOutput = nul.Get();
  startup.StartupInfo.hStdError = nul.Get();
  startup.lpAttributeList = handles.List();
  PROCESS_INFORMATION started{};
  // bInheritHandles is needed for the list; the list keeps it to NUL alone.
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT | extraFlags, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &started))
    return LastWin32Error("Cannot start " + argv.front());
  ::CloseHandle(started.hThread);
  return TUniqueHandle(started.hProcess);
}

// COM on the calling thread for the shell's start, as ShellExecuteExW asks.
class TShellComScope {
 public:
  TShellComScope() : rc_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~TShellComScope() {
    if (SUCCEEDED(rc_)) ::CoUninitialize();
  }

 private:
  HRESULT rc_;
};

// Starts program through the shell's "runas": the consent prompt (or, for a
// standard user, the administrator's credentials), then the program with
// the administrator's token. Nothing hides the prompt; the program gets no
// handle of ours and, being another token's, a console of its own if it is
// a console program.
TResult<TUniqueHandle> StartElevated(const std::wstring& program, const std::vector<std::string>& argv,
                                     const std::wstring& folder) {
  if (const auto answer = TestAnswer(TStartWay::kRunAs)) return Win32Error("Cannot start " + argv.front(), answer);
  std::string parameters;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (argv[i].find('\0') != std::string::npos) return TError{"An argument holds a NUL"};
    parameters += (i > 1 ? " " : "") + QuoteCommandLineArgument(argv[i]);
  }
  const std::wstring wideParameters = Widen(parameters);
  if (program.size() + wideParameters.size() + 3 >= kMaxCommandLine)
    return TError{"The command line is too long to start " + argv.front()};
  TShellComScope com;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The process handle, to wait for; the start is done when the call returns.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = wideParameters.empty() ? nullptr : wideParameters.c_str();
  info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) return LastWin32Error("Cannot start " + argv.front() + " as administrator");
  if (!info.hProcess) return TError{"Cannot start " + argv.front() + " as administrator: no process was started"};
  return TUniqueHandle(info.hProcess);
}

TResult<TExitCode> WaitFor(TResult<TUniqueHandle> started) {
  if (!started) return started.Error();
  if (::WaitForSingleObject(started->Get(), INFINITE) != WAIT_OBJECT_0)
    return TExitCode(LastWin32Error("Cannot learn how the program ended"));
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(started->Get(), &exitCode))
    return TExitCode(LastWin32Error("Cannot learn how the program ended"));
  // A crash's NTSTATUS (0xC0000005, say) reads as a negative number.
  return TExitCode(static_cast<int>(exitCode));
}

TResult<std::wstring> ProgramOf(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return TError{"No program was named"};
  return FindProgram(argv.front());
}

}  // namespace

TResult<TExitCode> RunProcessAndWait(const std::vector<std::string>& argv) {
  const auto program = ProgramOf(argv);
  if (!program) return program.Error();
  return WaitFor(Start(*program, argv, 0));
}

TResult<TExitCode> RunProgramFileAndWait(const std::string& programPath, const std::vector<std::string>& argv,
                                         const std::string& folder) {
  if (programPath.empty() || argv.empty()) return TError{"No program was named"};
  const std::wstring program = Widen(programPath), wideFolder = Widen(folder);
  // A setup made as a console program would open a console window beside
  // the wizard.
  const unsigned long answer = TestAnswer(TStartWay::kCreateProcess);
  auto started = answer ? TResult<TUniqueHandle>(Win32Error("Cannot start " + argv.front(), answer))
                        : Start(program, argv, CREATE_NO_WINDOW, wideFolder);
  // The installer runs as the user (asInvoker); a per-machine setup's own
  // manifest asks for administrator rights, which under UAC only the shell's
  // consent prompt gives.
  if (!started && started.Error().code == static_cast<int>(kElevationRequired))
    started = StartElevated(program, argv, wideFolder);
  return WaitFor(std::move(started));
}

TResult<TExitCode> RunImageAndWait(const TSealedImage& image, const std::vector<std::string>& argv,
                                   const std::string& folder) {
  // The file is held shared for reading only since its check, so what starts
  // is what was checked.
  if (!image.Verified()) return TError{"The setup was not checked"};
  return RunProgramFileAndWait(image.Path(), argv, folder);
}

bool StartWasDeclined(const TError& error) { return error.code == ERROR_CANCELLED; }

void SetStartAnswerForTests(std::function<unsigned long(TStartWay)> answer) {
  std::lock_guard lock(g_answerMutex);
  g_startAnswer = std::move(answer);
}

TStatus StartProcess(const std::vector<std::string>& argv, const std::string& folder) {
  const auto program = ProgramOf(argv);
  if (!program) return program.ToStatus();
  // Away from our console, if we have one, as the Linux side starts a
  // session of its own.
  auto started = Start(*program, argv, CREATE_NEW_PROCESS_GROUP, Widen(folder));
  if (!started) return started.ToStatus();
  ReapWhenEnded(started->Release());
  return {};
}

bool ExitCodeMeans(int exitCode, int code) { return exitCode == code; }

}  // namespace mi::platform
