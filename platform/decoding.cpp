// SPDX-License-Identifier: MIT
#include "platform/decoding.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/orientation.h"

namespace orvanta::decoding {
namespace {

// Chunks that are not needed to show the pixels (text, profiles, metadata)
// may not be longer than this.
constexpr uint32_t kMaxAncillaryChunkBytes = 16u << 20;

uint32_t BigEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

constexpr std::size_t kPngSignatureBytes = 8, kPngChunkHeaderBytes = 8, kPngCrcBytes = 4;

// No picture file we accept is larger than this; reading stops here so a
// huge or endless file cannot exhaust memory.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

}  // namespace

DecodeResult Failure(DecodeStatus status, const std::string& name, const std::string& why) {
  DecodeResult result;
  result.status = status;
  result.message = name + ": " + why;
  return result;
}

DecodeResult Success(Bitmap bitmap, int32_t stored_width, int32_t stored_height, int orientation) {
  DecodeResult result;
  result.bitmap = Upright(std::move(bitmap), orientation);
  const bool swapped = SwapsSides(orientation);
  result.stored_width = swapped ? stored_height : stored_width;
  result.stored_height = swapped ? stored_width : stored_height;
  return result;
}

std::optional<DecodeResult> RefusalOverPixelLimit(const std::string& name, int64_t width, int64_t height) {
  if (width * height <= kMaxDecodedPixels) return std::nullopt;
  return Failure(DecodeStatus::TooLarge, name,
                 "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is over the limit of " + std::to_string(kMaxDecodedPixels / 1'000'000) + " megapixels");
}

// libpng only warns when a chunk's length is beyond its own limits, so an
// 88-byte file declaring a text chunk of 2 GiB gets 2 GiB of memory. The
// chunk layout is walked first; a file cut short inside a chunk header is
// left for the decoder to report.
std::optional<DecodeResult> CheckPngChunks(const uint8_t* data, std::size_t size, const std::string& name,
                                           PngChunks& found) {
  constexpr std::size_t kHeaderBytes = kPngChunkHeaderBytes, kCrcBytes = kPngCrcBytes;
  std::size_t offset = kPngSignatureBytes;
  while (size - offset >= kHeaderBytes) {
    const uint32_t length = BigEndian32(data + offset);
    const uint8_t* type = data + offset + 4;
    const std::string type_name(reinterpret_cast<const char*>(type), 4);
    const std::size_t left = size - offset - kHeaderBytes;
    if (length > left || left - length < kCrcBytes) {
      return Failure(DecodeStatus::Corrupt, name,
                     "PNG data is damaged: chunk " + type_name + " of " + std::to_string(length) +
                         " bytes is longer than the rest of the file");
    }
    // Bit 5 of the first letter (lower case) marks an ancillary chunk.
    if ((type[0] & 0x20) != 0 && length > kMaxAncillaryChunkBytes) {
      return Failure(DecodeStatus::TooLarge, name,
                     "PNG chunk " + type_name + " of " + std::to_string(length) + " bytes is over the limit of " +
                         std::to_string(kMaxAncillaryChunkBytes >> 20) + " MiB");
    }
    if (type_name == "IEND") break;
    if (type_name == "gAMA" && found.gamma_bytes == 0) {
      found.gamma_offset = offset;
      found.gamma_bytes = kHeaderBytes + length + kCrcBytes;
    }
    if (type_name == "eXIf") found.exif = {data + offset + kHeaderBytes, length};
    offset += kHeaderBytes + length + kCrcBytes;
  }
  return std::nullopt;
}

std::optional<DecodeResult> ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    const int error = errno;
    const DecodeStatus status = error == ENOENT || error == ENOTDIR ? DecodeStatus::NotFound : DecodeStatus::Unreadable;
    return Failure(status, path, std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) return Failure(DecodeStatus::NotAFile, path, "not a regular file");
  if (static_cast<std::size_t>(info.st_size) > kMaxFileBytes) {
    return Failure(DecodeStatus::TooLarge, path, "file is larger than 1 GiB");
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return Failure(DecodeStatus::Unreadable, path, std::strerror(errno));
  bytes.resize(static_cast<std::size_t>(info.st_size));
  const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get())) return Failure(DecodeStatus::Unreadable, path, "read error");
  bytes.resize(read);
  return std::nullopt;
}

}  // namespace orvanta::decoding
