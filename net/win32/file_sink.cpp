/*
 * Writes a run of bytes to the sink's open file in full, then reports the run through Written.
 */
#include "net/output_sink.h"

#include "platform/win32/windows_api.h"

#include <algorithm>
#include <string>

#include "platform/win32/win32_error.h"

namespace mi::net {

void TFileSink::WriteThrough(const char* data, std::size_t size) {
  const char* const start = data;
  const std::size_t all = size;
  while (size > 0) {
    // WriteFile takes a 32-bit count, so 2.5 GiB goes as 1, 1 and 0.5 GiB.
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file_, data, part, &written, nullptr))
      Refuse(mi::platform::Win32Error("The file could not be written", ::GetLastError()).text);
    data += written;
    size -= written;
  }
  Written(start, all);
}

}  // namespace mi::net
