#pragma once

#include <string>

namespace mi::diag {

// The version of a program file from its version record: long "2.7.0 (Build: 41)"
// or short "2.7.0.41". An empty path means the running program's own file.
// "File not found: <path>" when nothing but a directory or nothing at all is
// there; empty when the file carries no readable record.
std::string GetFileVersionText(const std::string& path, bool longForm);

}  // namespace mi::diag
