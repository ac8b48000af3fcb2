/*
 * Builds a co-branded copy of an installer in memory, writes it out and then proves it by reading
 * it back. The values and the logo are checked first, so bad input is refused before the installer
 * is opened. The values and logo become one XML document, set between two copies of a marker; that
 * block goes inside the signature of a signed program, or replaces an earlier block or follows the
 * last byte in other files. Failures travel up as plain error texts, where an empty string means
 * success.
 */
#include "tools/cobrand/branded_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/base64_text.h"
#include "cobranding/cobranding_block.h"
#include "cobranding/installer_cobranding.h"
#include "platform/atomic_file.h"
#include "platform/unicode_text.h"
#include "platform/linux/unique_fd.h"
#include "tools/cobrand/signed_pe.h"

namespace mi::tools {

namespace {


std::string ErrorText() { return std::strerror(errno); }

// Whole mebibytes only, since the division drops the rest: 5242880 gives "5 MiB", and so does
// 6000000.
std::string MiB(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

// The whole file read through the descriptor it was opened with.
std::string ReadFd(int fd, size_t size, std::string& error) {
  // The size comes from the caller's fstat, so bytes added to the file later are left out. A size
  // of 0 gives an empty string without an error, which is why callers must test error and not the
  // result.
  std::string bytes(size, '\0');
  size_t done = 0;
  while (done < size) {
    // One pread may return less than was asked for: with size 10, a read of 6 is followed by one
    // of 4 at offset 6. The descriptor's own file position does not move.
    const ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? ErrorText() : "the file got shorter while it was read";
      return {};
    }
    done += static_cast<size_t>(n);
  }
  return bytes;
}

// Why a value cannot go into the block, or empty.
std::string RefusedValue(const char* what, const std::string& value) {
  // Checked as strictly as the reader's XML parser decodes: an overlong form
  // or a surrogate would stop the reading of the block there.
  if (!platform::IsValidUtf8(value)) return std::string(what) + " is not UTF-8 text";
  // The char is taken as unsigned because UTF-8 bytes from 0x80 up would be negative in a signed
  // char and fail the test against 0x20. Tabs and line breaks are refused too.
  for (unsigned char c : value)
    if (c < 0x20 || c == 0x7f) return std::string(what) + " holds a control character";
  // UTF-8, but no XML character: the reader's parser stops at them too.
  if (value.find("\xEF\xBF\xBE") != std::string::npos || value.find("\xEF\xBF\xBF") != std::string::npos)
    return std::string(what) + " holds U+FFFE or U+FFFF, which XML cannot carry";
  if (value.find(mi::cobranding::CobrandingMarker()) != std::string::npos)
    return std::string(what) + " holds the co-branding marker";
  return {};
}

// Works in a single pass, so the ampersands it inserts are not escaped again: "A&B <C>" becomes
// "A&amp;B &lt;C&gt;". Quotes stay as they are because Document puts values only between tags, not
// into attributes.
std::string EscapeText(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Document(const TBranding& branding, const std::string& logo) {
  std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cobranding>\n";
  doc += "  <company_name>" + EscapeText(branding.companyName) + "</company_name>\n";
  doc += "  <cobrand_id>" + EscapeText(branding.cobranderId) + "</cobrand_id>\n";
  doc += "  <company_url>" + EscapeText(branding.companyUrl) + "</company_url>\n";
  if (!logo.empty())
    doc += "  <files>\n    <about_logo>\n" + mi::platform::EncodeBase64(logo, 76) + "\n    </about_logo>\n  </files>\n";
  doc += "</cobranding>\n";
  return doc;
}

std::string ReadLogo(const std::string& path, std::string& logo) {
  platform::TUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) return "cannot read the logo " + path + ": " + ErrorText();
  if (!S_ISREG(st.st_mode)) return "the logo " + path + " is not a file";
  // Tested before ReadFd, which allocates the full size at once, so an oversized file costs no
  // memory.
  if (static_cast<std::uint64_t>(st.st_size) > mi::cobranding::kAboutLogoPngLimits.maxInputBytes)
    return "the logo " + path + " is larger than the installer takes (" +
           MiB(mi::cobranding::kAboutLogoPngLimits.maxInputBytes) + ")";
  std::string error;
  logo = ReadFd(fd.Get(), static_cast<size_t>(st.st_size), error);
  if (!error.empty()) return "cannot read the logo " + path + ": " + error;
  // The installer shows its own logo instead of one it would not decode.
  if (!mi::cobranding::DecodeAboutLogo(logo))
    return "the logo " + path + " is not a PNG picture the installer can show (at most " +
           std::to_string(mi::cobranding::kAboutLogoPngLimits.maxWidth) + " x " +
           std::to_string(mi::cobranding::kAboutLogoPngLimits.maxHeight) + " pixels)";
  return {};
}

}  // namespace

std::string WriteBrandedCopy(const std::string& input, const std::string& output, const TBranding& branding) {
  // The address and the logo may stay empty: an empty address still gets its element, while a
  // missing logo leaves out the whole files element.
  if (branding.companyName.empty() || branding.cobranderId.empty())
    return "a company name and a cobrand identifier are both needed";
  // The pairs hold pointers, so the strings in branding are not copied; the text in front names
  // the value in the error message.
  for (const auto& [what, value] : {std::pair{"the company name", &branding.companyName},
                                    std::pair{"the cobrand identifier", &branding.cobranderId},
                                    std::pair{"the company address", &branding.companyUrl}}) {
    if (auto why = RefusedValue(what, *value); !why.empty()) return why;
  }
  std::string logo;
  if (!branding.logoFile.empty())
    if (auto why = ReadLogo(branding.logoFile, logo); !why.empty()) return why;

  platform::TUniqueFd in(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat inStat {};
  if (!in.Valid() || ::fstat(in.Get(), &inStat) != 0) return "cannot read " + input + ": " + ErrorText();
  if (!S_ISREG(inStat.st_mode)) return input + " is not a file";
  struct stat outStat {};
  // Comparing device and inode also catches the input reached through a symbolic or hard link,
  // which comparing paths would miss. When stat fails, as for an output that does not exist yet,
  // there is nothing to compare and the work goes on.
  if (::stat(output.c_str(), &outStat) == 0 && outStat.st_dev == inStat.st_dev && outStat.st_ino == inStat.st_ino)
    return "the branded copy must go to another file than " + input;

  std::string error;
  const std::string program = ReadFd(in.Get(), static_cast<size_t>(inStat.st_size), error);
  if (!error.empty()) return "cannot read " + input + ": " + error;
  // Base64 makes 4 characters of every 3 logo bytes and adds line breaks, so a logo within its own
  // limit can still push the document over the block's limit. The size is therefore tested on the
  // finished document.
  const std::string document = Document(branding, logo);
  // The installer ignores a larger block; better to say so here.
  if (document.size() > static_cast<size_t>(mi::cobranding::kMaxCobrandingBlockBytes))
    return "the co-branding block would be larger than the installer reads (" +
           MiB(mi::cobranding::kMaxCobrandingBlockBytes) + ")";
  const std::string_view marker = mi::cobranding::CobrandingMarker();
  if (document.find(marker) != std::string::npos) return "the block would hold the co-branding marker";
  std::string block;
  block.append(marker).append(document).append(marker);
  std::string branded;
  if (IsSignedPe(program)) {
    // Bytes after the signature would break it: the block goes inside.
    branded = WithBlockInSignature(program, block, error);
    if (!error.empty()) return input + ": " + error;
  } else {
    // An earlier block is replaced, so a copy never carries two.
    std::string_view head = program;
    std::string_view tail;
    // The offsets found through the descriptor are used on the bytes read from that same
    // descriptor. With 1000 bytes, opening at 900 and closingEnd at 960, head is the first 900
    // bytes and tail the last 40, and the new block goes between them. Without a block, head stays
    // the whole program and tail empty, so the new one lands at the end.
    if (auto place = mi::cobranding::LocateCobrandingBlock(in.Get())) {
      head = std::string_view(program).substr(0, static_cast<size_t>(place->opening));
      tail = std::string_view(program).substr(static_cast<size_t>(place->closingEnd));
    }
    branded.reserve(head.size() + block.size() + tail.size());
    branded.append(head).append(block).append(tail);
  }
  // The copy takes the input's permission bits, so an executable installer stays executable; the
  // mask drops the file type and the set-user-ID, set-group-ID and sticky bits.
  if (auto written = platform::WriteFileAtomically(output, branded, inStat.st_mode & 0777); !written)
    return written.ErrorText();

  // The copy must read back as written; a copy that would not is removed.
  const mi::cobranding::TInstallerCobranding check(output);
  if (check.CompanyName() != branding.companyName || check.CobranderId() != branding.cobranderId ||
      check.CompanyUrl() != branding.companyUrl || check.AboutLogo() != logo) {
    ::unlink(output.c_str());
    return "the branded copy did not read back as written";
  }
  return {};
}

}  // namespace mi::tools
