#pragma once

#include "platform/linux/trailing_digest.h"

namespace mi::platform {

// What a download streams for the check: the digest of all but its last
// bytes (its appended signature).
using TStreamedDigest = TTrailingDigest;

}  // namespace mi::platform
