// Started by the Windows process tests: writes the arguments that
// CommandLineToArgvW reads from its command line, what its standard input is,
// and whether it holds the handle numbered by its third argument, to the file
// named by its first argument; then exits with the code in its second.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// Whether the handle numbered text is open here on a file whose path holds "leak-marker".
bool HoldsMarkedFile(const wchar_t* text) {
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::wcstoull(text, nullptr, 10)));
  wchar_t path[MAX_PATH * 2] = {};
  if (GetFinalPathNameByHandleW(handle, path, MAX_PATH * 2, 0) == 0) return false;
  return std::wcsstr(path, L"leak-marker") != nullptr;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return 99;
  FILE* out = _wfopen(argv[1], L"wb");
  if (!out) return 98;
  for (int i = 0; i < argc; ++i) std::fprintf(out, "arg=%s\n", Utf8(argv[i]).c_str());
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char c;
  DWORD read = 0;
  const BOOL readOk = ReadFile(in, &c, 1, &read, nullptr);
  std::fprintf(out, "stdin-read=%d/%lu\n", readOk ? 1 : 0, static_cast<unsigned long>(read));
  if (argc > 3) std::fprintf(out, "holds-marked=%d\n", HoldsMarkedFile(argv[3]) ? 1 : 0);
  std::fprintf(out, "end\n");
  std::fclose(out);
  return std::wcstol(argv[2], nullptr, 10);
}
