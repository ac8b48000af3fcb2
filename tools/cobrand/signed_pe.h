#pragma once

#include <string>
#include <string_view>

namespace mi::tools {

// Whether file is a Windows program whose Authenticode signature (its
// certificate table) ends the file: a block appended after it would break
// the signature.
bool IsSignedPe(std::string_view file);

// The signed program with block as an unauthenticated attribute of its
// signature, the one place a signature leaves open to later additions: the
// signed digest and the signer's attributes stay as they were, so the copy
// still passes the signature check. An earlier block there is replaced. The
// block's bytes stay whole inside the attribute, near the end of the file,
// where the installer's reader finds them. Empty and why in error when the
// signature cannot take it.
std::string WithBlockInSignature(std::string_view pe, std::string_view block, std::string& error);

}  // namespace mi::tools
