// The flow tests' setup and installed product on Windows, where they must be
// signed programs: with arguments it is the setup, writes them (joined by
// spaces) to "setup-args" and its current folder to "setup-folder", and ends
// with MI_FLOW_EXIT_CODE; without, it is the product and writes its current
// folder to "product-started". The marks go to the folder MI_FLOW_MARKS
// names; folders are written as UTF-8.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string CurrentFolder() {
  wchar_t folder[32768];
  const DWORD length = ::GetCurrentDirectoryW(32768, folder);
  std::string utf8(length * 4 + 1, '\0');
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, folder, static_cast<int>(length), utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(size > 0 ? size : 0);
  return utf8;
}

bool Mark(const char* marks, const char* name, const std::string& text) {
  std::FILE* file = std::fopen((std::string(marks) + "/" + name).c_str(), "wb");
  if (!file) return false;
  const std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* marks = std::getenv("MI_FLOW_MARKS");
  if (!marks) return 100;
  if (argc == 1) return Mark(marks, "product-started", CurrentFolder()) ? 0 : 101;
  std::string args;
  for (int i = 1; i < argc; ++i) args += (i > 1 ? " " : "") + std::string(argv[i]);
  if (!Mark(marks, "setup-folder", CurrentFolder()) || !Mark(marks, "setup-args", args)) return 101;
  return MI_FLOW_EXIT_CODE;
}
