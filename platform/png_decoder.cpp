#include "platform/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace mi::platform {

namespace {

// The read structures of libpng; freed on every way out.
class TPngRead {
 public:
  TPngRead() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~TPngRead() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  TPngRead(const TPngRead&) = delete;
  TPngRead& operator=(const TPngRead&) = delete;
  bool Ok() const { return png_ && info_; }
  png_structp png() { return png_; }
  png_infop info() { return info_; }

 private:
  // Errors end the decode through the jump set in ReadPicture; nothing goes
  // to stderr, a refused picture is the caller's to report.
  [[noreturn]] static void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
  static void OnWarning(png_structp, png_const_charp) {}

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

struct TMemoryInput {
  const char* data;
  size_t size;
  size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep into, size_t count) {
  auto* input = static_cast<TMemoryInput*>(png_get_io_ptr(png));
  if (count > input->size - input->at) png_error(png, "the data ends early");
  std::memcpy(into, input->data + input->at, count);
  input->at += count;
}

std::uint32_t BigEndian32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

// Walks the chunks from the signature to IEND by their lengths alone. False
// when there are more than maxChunks; a layout that breaks off is left for
// libpng to refuse.
bool ChunkCountWithin(std::string_view bytes, std::uint32_t maxChunks) {
  std::uint64_t count = 0;
  for (size_t at = 8; bytes.size() - at >= 12;) {
    if (++count > maxChunks) return false;
    const std::uint32_t length = BigEndian32(bytes.data() + at);
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) break;
    const std::uint64_t next = std::uint64_t{at} + 12 + length;
    if (next > bytes.size()) break;
    at = static_cast<size_t>(next);
  }
  return true;
}

// The decode proper, between libpng's jump and its end: no object with a
// destructor is made in this frame after setjmp, so a jump skips nothing.
bool ReadPicture(TPngRead& read, TMemoryInput& input, const TPngLimits& limits, TRgbaPicture& picture,
                 std::vector<png_bytep>& rows) {
  png_structp png = read.png();
  png_infop info = read.info();
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &input, ReadFromMemory);
  png_set_sig_bytes(png, 8);  // checked by the caller
  // Every ancillary chunk but tRNS is passed over by its CRC alone: text and
  // colour profiles would otherwise be inflated, megabytes each.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > limits.maxWidth || height > limits.maxHeight) return false;
  // In 64 bits: libpng's own size macros wrap for very wide pictures.
  const std::uint64_t decodedBytes = std::uint64_t{width} * height * 4;
  if (decodedBytes > limits.maxDecodedBytes) return false;

  // Whatever the colour type and depth: 8-bit RGBA, transparency as alpha.
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t{width} * 4) return false;

  picture.width = width;
  picture.height = height;
  picture.rgba.resize(decodedBytes);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.rgba.data() + size_t{y} * width * 4;
  png_read_image(png, rows.data());
  // To IEND, so a picture cut after its data is refused as well.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<TRgbaPicture> DecodePng(std::string_view bytes, const TPngLimits& limits) {
  if (bytes.size() > limits.maxInputBytes) return std::nullopt;
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    return std::nullopt;
  }
  if (!ChunkCountWithin(bytes, limits.maxChunks)) return std::nullopt;
  TPngRead read;
  if (!read.Ok()) return std::nullopt;
  TMemoryInput input{bytes.data(), bytes.size(), 8};
  TRgbaPicture picture;
  std::vector<png_bytep> rows;
  if (!ReadPicture(read, input, limits, picture, rows)) return std::nullopt;
  return picture;
}

}  // namespace mi::platform
