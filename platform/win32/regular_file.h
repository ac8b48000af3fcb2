#pragma once

#include <string>

#include "platform/native_handle.h"
#include "platform/result.h"

namespace mi::platform {

// Opens the regular file at path for reading, the link itself when it is
// one (and then refused), so what is read is that file's bytes. Others may
// only read it while the handle is open.
TResult<TUniqueHandle> OpenRegularFileForReading(const std::string& path);

}  // namespace mi::platform
