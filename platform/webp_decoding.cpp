// SPDX-License-Identifier: MIT
// Still WebP pictures, lossy or lossless, with or without alpha.
#include <cstring>
#include <vector>

#include <webp/decode.h>

#include "platform/decoding.h"
#include "platform/exif_orientation.h"
#include "platform/orientation.h"

namespace orvanta::decoding {
namespace {

uint32_t LittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The EXIF chunk's orientation. A WebP file is a RIFF file: after its
// 12-byte header come chunks of a four-letter name, a little-endian length
// and the data, padded to an even length.
int WebpOrientation(std::span<const uint8_t> file) {
  std::size_t offset = 12;
  while (file.size() - offset >= 8) {
    const uint32_t length = LittleEndian32(file.data() + offset + 4);
    if (length > file.size() - offset - 8) break;
    if (std::memcmp(file.data() + offset, "EXIF", 4) == 0) return ExifOrientation(file.subspan(offset + 8, length));
    offset += 8 + std::size_t{length} + (length & 1);
    if (offset > file.size()) break;
  }
  return kUpright;
}

const char* StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "not enough memory";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "the file is cut short";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "a feature this decoder does not read";
    default: return "the data is damaged";
  }
}

}  // namespace

bool IsWebp(std::span<const uint8_t> file) {
  return file.size() >= 12 && std::memcmp(file.data(), "RIFF", 4) == 0 && std::memcmp(file.data() + 8, "WEBP", 4) == 0;
}

DecodeResult DecodeWebp(std::span<const uint8_t> file, const std::string& name) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return Failure(DecodeStatus::Corrupt, name, "WebP decoder could not start");
  if (const VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &config.input); status != VP8_STATUS_OK) {
    return Failure(DecodeStatus::Corrupt, name, std::string("not a readable WebP: ") + StatusText(status));
  }
  const int width = config.input.width, height = config.input.height;
  if (auto refusal = RefusalOverPixelLimit(name, width, height)) return std::move(*refusal);
  // An animation is a clip, not a still: its frames are composed on a canvas
  // over time, which the still decoder does not do.
  if (config.input.has_animation) return Failure(DecodeStatus::UnsupportedFormat, name, "animated WebP");

  Bitmap bitmap(width, height, PixelFormat::Bits24);
  std::vector<uint8_t> with_alpha;
  WebPRGBABuffer& out = config.output.u.RGBA;
  config.output.is_external_memory = 1;
  if (config.input.has_alpha) {
    with_alpha.resize(static_cast<std::size_t>(width) * height * 4);
    config.output.colorspace = MODE_BGRA;
    out.rgba = with_alpha.data();
    out.stride = width * 4;
    out.size = with_alpha.size();
  } else {
    // Straight into the bitmap, whose rows are stored bottom-up.
    config.output.colorspace = MODE_BGR;
    config.options.flip = 1;
    out.rgba = bitmap.Bits().data();
    out.stride = static_cast<int>(bitmap.Stride());
    out.size = bitmap.Bits().size();
  }
  const VP8StatusCode status = WebPDecode(file.data(), file.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) {
    return Failure(DecodeStatus::Corrupt, name, std::string("WebP data is damaged: ") + StatusText(status));
  }
  if (config.input.has_alpha) {
    const auto row = [&](int32_t y) { return with_alpha.data() + static_cast<std::size_t>(y) * width * 4; };
    StoreRows(bitmap, 0, height, row, 4, ChannelOrder::Bgr, true);
  }
  return Success(std::move(bitmap), width, height, WebpOrientation(file));
}

}  // namespace orvanta::decoding
