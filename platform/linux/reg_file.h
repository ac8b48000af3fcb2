#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace mi::platform {

// One value of a key: its name ("" for the default value, @) and its text.
using TRegValue = std::pair<std::string, std::string>;

// One section of a .reg file below HKEY_LOCAL_MACHINE; path is relative to it
// ("SOFTWARE\\Vendor\\App"), as written in the file.
struct TRegSection {
  std::string path;
  std::vector<TRegValue> values;
};

// Reads the string values of the HKEY_LOCAL_MACHINE sections of a registry
// export ("Windows Registry Editor Version 5.00" or "REGEDIT4"; UTF-8, or
// UTF-16LE with its byte-order mark). A text without that header gives no
// section. Lines that are not well-formed string values (dword:, hex:,
// deletions, bad escapes, values outside a section) are skipped; sections of
// other roots and deleted keys are left out.
std::vector<TRegSection> ParseRegFile(std::string_view bytes);

// Key paths and value names compare without regard to (ASCII) letter case.
bool RegNamesEqual(std::string_view a, std::string_view b);

// The text of a version 5.00 export with one HKEY_LOCAL_MACHINE section.
// Empty when a key, name or value holds a line break or NUL, which the format
// cannot carry.
std::string FormatRegFile(std::string_view keyPath, const std::vector<TRegValue>& values);

// Writes a .reg file at path with one section, replacing any file there in
// one step (a temporary file beside it, then a rename); creates the missing
// folders.
TStatus WriteRegFile(const std::string& path, std::string_view keyPath,
                     const std::vector<TRegValue>& values);

}  // namespace mi::platform
