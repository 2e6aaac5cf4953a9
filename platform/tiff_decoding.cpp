// SPDX-License-Identifier: MIT
// TIFF pictures as scanners and cameras write them: the first page, in any
// of the sample layouts and compressions the library reads.
#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

#include "platform/decoding.h"
#include "platform/orientation.h"

namespace orvanta::decoding {
namespace {

// The library reads through these from memory; it sees the bytes as a file
// it has mapped, so it reads strips in place instead of copying them.
struct MemoryFile {
  std::span<const uint8_t> bytes;
  toff_t position = 0;
  std::string error;  // the library's first complaint
};

MemoryFile& Of(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile& file = Of(handle);
  if (size <= 0 || file.position >= file.bytes.size()) return 0;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(size), file.bytes.size() - file.position);
  std::memcpy(buffer, file.bytes.data() + file.position, count);
  file.position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = Of(handle);
  const toff_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
  // Past the end is allowed, as for a file; reads there find nothing.
  file.position = base + offset;
  return file.position;
}

int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return Of(handle).bytes.size(); }

int Map(thandle_t handle, void** base, toff_t* size) {
  MemoryFile& file = Of(handle);
  *base = const_cast<uint8_t*>(file.bytes.data());  // read only: the file is opened for reading
  *size = file.bytes.size();
  return 1;
}

void Unmap(thandle_t, void*, toff_t) {}

int KeepFirstError(TIFF*, void* handle, const char*, const char* format, va_list arguments) {
  MemoryFile& file = Of(handle);
  if (file.error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    file.error = text;
  }
  return 1;
}

// Warnings (unknown tags, odd but readable values) are not failures.
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffClose {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct ImageEnd {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// The largest single block the library may ask for: a strip holding the
// whole of a picture at the pixel limit, in four 16-bit samples. A header
// that makes it ask for more is refused, not served.
constexpr tmsize_t kMaxLibraryBlock = static_cast<tmsize_t>(kMaxDecodedPixels) * 4 * 2;

// The library's pixels, 8 bits each of red, green, blue and alpha with the
// colour already multiplied by the alpha, are fetched this many rows at a
// time, so that they never need a second copy of the whole picture ...
constexpr uint32_t kBandRows = 256;
// ... which it packs into one 32-bit word a pixel, red in the low byte: in
// memory the bytes red, green, blue, alpha on the little-endian machines
// the program is built for.
static_assert(std::endian::native == std::endian::little);

std::string Why(const MemoryFile& file, const char* fallback) { return file.error.empty() ? fallback : file.error; }

}  // namespace

bool IsTiff(std::span<const uint8_t> file) {
  // Little- or big-endian, classic (42) or BigTIFF (43).
  return file.size() >= 4 && ((file[0] == 'I' && file[1] == 'I' && (file[2] == 42 || file[2] == 43) && file[3] == 0) ||
                              (file[0] == 'M' && file[1] == 'M' && file[2] == 0 && (file[3] == 42 || file[3] == 43)));
}

DecodeResult DecodeTiff(std::span<const uint8_t> bytes, const std::string& name) {
  MemoryFile file{bytes, 0, {}};
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return Failure(DecodeStatus::TooLarge, name, "not enough memory to read the file");
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibraryBlock);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepFirstError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, &file);
  std::unique_ptr<TIFF, TiffClose> tiff(
      TIFFClientOpenExt(name.c_str(), "r", &file, Read, Write, Seek, Close, Size, Map, Unmap, options.get()));
  if (!tiff) return Failure(DecodeStatus::Corrupt, name, "not a readable TIFF: " + Why(file, "no first page"));

  uint32_t width = 0, height = 0;
  if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0) {
    return Failure(DecodeStatus::Corrupt, name, "TIFF picture has no pixels");
  }
  if (auto refusal = RefusalOverPixelLimit(name, width, height)) return std::move(*refusal);
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);

  char why[1024] = "";
  TIFFRGBAImage image;
  if (TIFFRGBAImageOK(tiff.get(), why) == 0 || TIFFRGBAImageBegin(&image, tiff.get(), 1, why) == 0) {
    return Failure(DecodeStatus::UnsupportedFormat, name, std::string("TIFF layout not read: ") + why);
  }
  const std::unique_ptr<TIFFRGBAImage, ImageEnd> ending(&image);
  // The pixels in the order they are stored; the orientation is applied as
  // for the other formats, turns included, which the library leaves out.
  image.orientation = ORIENTATION_TOPLEFT;
  image.req_orientation = ORIENTATION_TOPLEFT;
  Bitmap bitmap(static_cast<int32_t>(width), static_cast<int32_t>(height), PixelFormat::Bits24);
  std::vector<uint32_t> band(static_cast<std::size_t>(width) * std::min(height, kBandRows));
  bool read = true;
  for (uint32_t first = 0; read && first < height; first += kBandRows) {
    const uint32_t rows = std::min(kBandRows, height - first);
    image.row_offset = static_cast<int>(first);
    image.col_offset = 0;
    read = TIFFRGBAImageGet(&image, band.data(), width, rows) != 0;
    const auto row = [&](int32_t y) {
      return reinterpret_cast<const uint8_t*>(band.data() + static_cast<std::size_t>(y) * width);
    };
    if (read) {
      StoreRows(bitmap, static_cast<int32_t>(first), static_cast<int32_t>(rows), row, 4, ChannelOrder::Rgb, false);
    }
  }
  if (!read) return Failure(DecodeStatus::Corrupt, name, "TIFF data is damaged: " + Why(file, "a strip cannot be read"));
  return Success(std::move(bitmap), static_cast<int32_t>(width), static_cast<int32_t>(height), orientation);
}

}  // namespace orvanta::decoding
