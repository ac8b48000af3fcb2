#include "platform/sealed_image.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <vector>

#include "platform/temp_files.h"
#include "platform/win32/code_signature.h"
#include "platform/win32/random_hex.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

namespace {

// Which file a handle has open, whatever its path now names, and its size
// (the check takes the digest made of the bytes as they were written; the
// folder is the user's own, so only the user could write it between).
struct TFileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  DWORD sizeHigh = 0;
  DWORD sizeLow = 0;
  bool operator==(const TFileIdentity&) const = default;
};

bool IdentityOf(HANDLE file, TFileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, info.nFileSizeHigh,
              info.nFileSizeLow};
  return true;
}

bool WriteAll(HANDLE file, const char* data, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(file, data, size, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

TSealedImage::TOwnedFile& TSealedImage::TOwnedFile::operator=(TOwnedFile&& other) noexcept {
  if (this != &other) {
    TOwnedFile gone(std::move(*this));
    path = std::exchange(other.path, {});
  }
  return *this;
}

TSealedImage::TOwnedFile::~TOwnedFile() {
  // Best effort: a setup that still runs keeps its file, which the folder's
  // removal or the next installer's cleaner takes.
  if (!path.empty()) ::DeleteFileW(Widen(path).c_str());
}

TResult<TSealedImage> TSealedImage::CreateEmpty() {
  auto folder = OwnTempFolder();
  if (!folder) return folder.Error();
  DWORD lastError = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = *folder + "\\setup-" + RandomHex(8) + ".exe";
    // Readers only beside the writer: nobody else writes, deletes or renames.
    HANDLE file = ::CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      TSealedImage image;
      image.file_ = TOwnedFile(path);
      image.handle_.Reset(file);
      return image;
    }
    lastError = ::GetLastError();
    if (lastError != ERROR_FILE_EXISTS) break;
  }
  return Win32Error("Cannot make a file for the setup in " + *folder, lastError);
}

TResult<TSealedImage> TSealedImage::Load(const std::string& path) {
  auto source = OpenRegularFileForReading(path);
  if (!source) return source.Error();
  auto image = CreateEmpty();
  if (!image) return image;
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(source->Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
      return LastWin32Error("Cannot read " + path);
    if (read == 0) break;
    if (!WriteAll(image->handle_.Get(), buffer.data(), read))
      return LastWin32Error("Cannot copy " + path + " for its check");
  }
  if (auto sealed = image->SealWritten(); !sealed) return sealed.Error();
  return image;
}

TStatus TSealedImage::SealWritten() {
  // The writer goes, and a reader that shares reading alone takes its place:
  // from then on the file cannot change until the image goes. The file is
  // the same one if its identity is; a change between the two opens is what
  // the check then sees.
  TFileIdentity written;
  if (!IdentityOf(handle_.Get(), written)) return LastWin32Error("Cannot hold the setup");
  handle_.Reset();
  TUniqueHandle held(::CreateFileW(Widen(file_.path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!held.Valid()) return LastWin32Error("Cannot hold the setup");
  TFileIdentity reopened;
  if (!IdentityOf(held.Get(), reopened) || !(reopened == written))
    return TError{"The setup was replaced while it was stored"};
  handle_ = std::move(held);
  sealed_ = true;
  script_ = false;  // Windows starts programs only
  return {};
}

TStatus TSealedImage::VerifyAndKeepSignedContent(const TSignaturePolicy& policy, const TStreamedDigest* streamed) {
  if (verified_) return {};
  // A file still open for writing could change after its check. Once held,
  // nobody else can have written it: the streamed digest is of its bytes.
  if (!sealed_) return TError{"The setup was checked before it was sealed"};
  if (auto verdict = VerifyCodeSignature(handle_.Get(), file_.path, policy, streamed); !verdict) return verdict;
  verified_ = true;
  return {};
}

}  // namespace mi::platform
