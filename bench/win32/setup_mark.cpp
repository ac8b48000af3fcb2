// The setup the Windows start benchmark downloads (padded and signed by
// bench/windows-bench.sh): its first statement notes the wall clock, then it
// notes what its parent, the installer, peaked at and holds now, and ends.
// One line into the file MI_BENCH_MARK names:
//   <unix ns at start> <parent's peak working set, bytes> <its working set, bytes>
#include "platform/win32/windows_api.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

namespace {

// FILETIME counts 100 ns from 1601; the Linux side counts from 1970.
constexpr unsigned long long kUnixEpochIn100ns = 116444736000000000ULL;

unsigned long long UnixNanoseconds() {
  FILETIME now;
  ::GetSystemTimePreciseAsFileTime(&now);
  const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return (ticks - kUnixEpochIn100ns) * 100;
}

DWORD ParentProcessId() {
  const DWORD self = ::GetCurrentProcessId();
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == self) {
      parent = entry.th32ParentProcessID;
      break;
    }
  }
  ::CloseHandle(snapshot);
  return parent;
}

PROCESS_MEMORY_COUNTERS ParentMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (HANDLE parent = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ParentProcessId())) {
    ::GetProcessMemoryInfo(parent, &counters, sizeof counters);
    ::CloseHandle(parent);
  }
  return counters;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const unsigned long long started = UnixNanoseconds();
  const char* mark = std::getenv("MI_BENCH_MARK");
  if (!mark) return 100;
  const PROCESS_MEMORY_COUNTERS parent = ParentMemory();
  std::FILE* file = std::fopen(mark, "wb");
  if (!file) return 101;
  std::fprintf(file, "%llu %llu %llu\n", started, static_cast<unsigned long long>(parent.PeakWorkingSetSize),
               static_cast<unsigned long long>(parent.WorkingSetSize));
  std::fclose(file);
  return 0;
}
