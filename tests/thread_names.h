/*
 * Collects the names of the calling process's threads in a multiset, so that threads sharing a
 * name are counted one by one. Windows filters a system-wide thread snapshot, Linux reads the
 * process's own task folder in procfs. A thread that cannot be read is left out, so a short result
 * is no error report.
 */
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>

#include "platform/win32/wide_text.h"
#else
#include <dirent.h>
#endif

#include <fstream>
#include <set>
#include <string>

#ifdef _WIN32
extern "C" HRESULT WINAPI GetThreadDescription(HANDLE thread, PWSTR* description);
#endif

namespace mi::test {

// The names of this process's threads as the system shows them, one for
// each thread.
#ifdef _WIN32
inline std::multiset<std::string> ThreadNames() {
  std::multiset<std::string> names;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return names;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
    // The snapshot holds the threads of the whole system, whatever process id is passed, so the
    // owner decides.
    if (entry.th32OwnerProcessID != ::GetCurrentProcessId()) continue;
    HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    PWSTR name = nullptr;
    if (SUCCEEDED(::GetThreadDescription(thread, &name)) && name) {
      if (*name) names.insert(mi::platform::Narrow(name));
      ::LocalFree(name);
    }
    ::CloseHandle(thread);
  }
  ::CloseHandle(snapshot);
  return names;
}
#else
inline std::multiset<std::string> ThreadNames() {
  std::multiset<std::string> names;
  DIR* tasks = ::opendir("/proc/self/task");
  while (dirent* entry = tasks ? ::readdir(tasks) : nullptr) {
    if (entry->d_name[0] == '.') continue;
    // A thread may end between the listing and this open; getline then fails and it is left out.
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name)) names.insert(name);
  }
  if (tasks) ::closedir(tasks);
  return names;
}
#endif

}  // namespace mi::test
