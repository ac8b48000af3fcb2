#pragma once

#include "platform/authenticode_digest.h"

namespace mi::platform {

// What a download streams for the check: the Authenticode digest of the file
// as it was written.
using TStreamedDigest = TAuthenticodeDigest;

}  // namespace mi::platform
