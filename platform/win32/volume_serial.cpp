/*
 * Gives the serial number of one drive's volume as hex text, choosing the drive from bit masks of
 * the drive letters.
 */
#include "platform/win32/volume_serial.h"

#include "platform/win32/windows_api.h"

#include <cstdio>

namespace mi::platform {

char SerialDriveLetter(std::uint32_t existing, std::uint32_t fixed) {
  // Fixed drives go first, then all: existing 0b1101 (a, c, d) gives 'd' with fixed 0b1000, but
  // 'a' with fixed 0.
  for (const std::uint32_t set : {existing & fixed, existing}) {
    for (int letter = 0; letter < 26; ++letter)
      if (set & (1u << letter)) return static_cast<char>('a' + letter);
  }
  return 'c';
}

std::string GetSystemVolumeSerial() {
  const DWORD existing = GetLogicalDrives() & ((1u << 26) - 1);
  DWORD fixed = 0;
  for (int letter = 0; letter < 26; ++letter) {
    const wchar_t root[] = {static_cast<wchar_t>(L'a' + letter), L':', L'\\', L'\0'};
    if ((existing & (1u << letter)) && GetDriveTypeW(root) == DRIVE_FIXED) fixed |= 1u << letter;
  }
  const wchar_t root[] = {static_cast<wchar_t>(SerialDriveLetter(existing, fixed)), L':', L'\\', L'\0'};
  DWORD serial = 0;
  // A drive without a readable volume has serial 0, as the query leaves it.
  if (!GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) serial = 0;
  // Eight digits and the terminator; a serial of 0x1A2B becomes "00001A2B".
  char text[9];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(serial));
  return text;
}

}  // namespace mi::platform
