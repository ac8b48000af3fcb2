#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/native_handle.h"
#include "platform/result.h"

namespace mi::platform {

// Reads of an open file at a given offset, leaving any shared file position
// alone, so readers on other threads are not disturbed.

// The file at path, opened for reading.
TResult<TUniqueHandle> OpenFileForReading(const std::string& path);
// The program file this process runs.
TResult<TUniqueHandle> OpenRunningProgramFile();

// The file's size; nullopt when it cannot be read.
std::optional<std::int64_t> OpenFileSize(TNativeHandle file);

// Reads exactly size bytes at offset; false on a short read or an error.
bool ReadFileAt(TNativeHandle file, char* into, std::size_t size, std::int64_t offset);

}  // namespace mi::platform
