// SPDX-License-Identifier: MIT
#include "platform/codec.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <png.h>
#include <turbojpeg.h>

#include "platform/decoding.h"
#include "platform/exif_orientation.h"
#include "platform/orientation.h"

namespace orvanta {
namespace {

using decoding::Failure;
using decoding::RefusalOverPixelLimit;

struct TurboJpegCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};

// CMYK JPEGs come from print workflows that store the channels inverted, so
// each byte is already "amount of light": red = C * K / 255 and so on.
void CmykToBgr(const std::vector<uint8_t>& cmyk, Bitmap& bitmap) {
  const int32_t width = bitmap.Width();
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* in = cmyk.data() + static_cast<std::size_t>(y) * width * 4;
    uint8_t* out = bitmap.Row(y);
    for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
      const unsigned k = in[3];
      out[0] = static_cast<uint8_t>((in[2] * k + 127) / 255);
      out[1] = static_cast<uint8_t>((in[1] * k + 127) / 255);
      out[2] = static_cast<uint8_t>((in[0] * k + 127) / 255);
    }
  }
}

// The smallest reduction of 1/2, 1/4 and 1/8 the decoder offers that keeps
// width x height covering `cover`; 1/1 when none does. Only halvings are
// taken: their reduced IDCTs are the decoder's simplest, and the resize
// that follows has the last word on the filter.
tjscalingfactor CoveringScale(int width, int height, const std::optional<CoverSize>& cover) {
  tjscalingfactor chosen{1, 1};
  if (!cover) return chosen;
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  for (int i = 0; factors != nullptr && i < count; ++i) {
    const tjscalingfactor factor = factors[i];
    const bool offered = factor.num == 1 && (factor.denom == 2 || factor.denom == 4 || factor.denom == 8);
    if (offered && factor.denom > chosen.denom && TJSCALED(width, factor) >= cover->width &&
        TJSCALED(height, factor) >= cover->height) {
      chosen = factor;
    }
  }
  return chosen;
}

// What the markers before a JPEG's first scan say, as far as they make
// sense: its frame marker and where the first scan starts.
struct JpegLayout {
  std::optional<uint8_t> frame_marker;
  std::size_t first_scan = 0;  // 0: none
};

JpegLayout ReadLayout(const uint8_t* data, std::size_t size) {
  JpegLayout layout;
  std::size_t offset = 2;
  while (offset + 4 <= size && data[offset] == 0xFF) {
    const uint8_t marker = data[offset + 1];
    if (marker == 0xFF) {  // fill byte
      ++offset;
      continue;
    }
    // Start of frame: C0 to CF, but for C4 (Huffman tables), C8 (reserved)
    // and CC (arithmetic conditioning).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      layout.frame_marker = marker;
    }
    if (marker == 0xDA) {
      layout.first_scan = offset;
      break;
    }
    offset += 2 + (static_cast<std::size_t>(data[offset + 2]) << 8 | data[offset + 3]);
  }
  return layout;
}

// A file cut short inside its scans, or made up, costs the whole picture's
// memory before decoding finds out. Two things give it away first:
// - Huffman coding (frame markers below C8; arithmetic coding has no such
//   floor) gives every 8 x 8 block of the full-resolution channel at least
//   one bit (its first or only scan codes each block's DC difference), so a
//   file holds at most 512 pixels per byte.
// - No end-of-image marker after the first scan. Refusing damage, the
//   decoder refuses such a file all the same (a warning stops it), but only
//   at its end.
std::optional<std::string> CannotHold(const uint8_t* data, std::size_t size, int width, int height) {
  const JpegLayout layout = ReadLayout(data, size);
  constexpr int64_t kMostPixelsPerByte = 8 * 8 * 8;
  if (layout.frame_marker && *layout.frame_marker < 0xC8 &&
      static_cast<int64_t>(width) * height > static_cast<int64_t>(size) * kMostPixelsPerByte) {
    return std::to_string(size) + " bytes cannot hold a JPEG of " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels";
  }
  static constexpr uint8_t kEnd[] = {0xFF, 0xD9};
  if (layout.first_scan != 0 &&
      std::search(data + layout.first_scan, data + size, std::begin(kEnd), std::end(kEnd)) == data + size) {
    return "the file ends before its end marker";
  }
  return std::nullopt;
}

DecodeResult DecodeJpeg(const uint8_t* data, std::size_t size, const std::string& name,
                        const std::optional<CoverSize>& cover, Damage damage) {
  std::unique_ptr<void, TurboJpegCloser> decoder(tjInitDecompress());
  if (!decoder) return Failure(DecodeStatus::Corrupt, name, "JPEG decoder could not start");
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(decoder.get(), data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                          &colorspace) != 0) {
    return Failure(DecodeStatus::Corrupt, name, std::string("not a readable JPEG: ") + tjGetErrorStr2(decoder.get()));
  }
  if (width <= 0 || height <= 0) return Failure(DecodeStatus::Corrupt, name, "JPEG has no pixels");
  if (auto refusal = RefusalOverPixelLimit(name, width, height)) return std::move(*refusal);
  // Only where damage is refused: a picture shown as far as its data goes
  // needs its whole size all the same.
  if (const std::optional<std::string> why =
          damage == Damage::Refuse ? CannotHold(data, size, width, height) : std::nullopt) {
    return Failure(DecodeStatus::Corrupt, name, "JPEG data is damaged: " + *why);
  }
  // A phone stores a portrait photo sideways and says so in its EXIF
  // segment: the size to cover is then the stored picture's turned.
  const int orientation = JpegOrientation({data, size});
  const std::optional<CoverSize> stored_cover =
      cover && SwapsSides(orientation) ? std::optional(CoverSize{cover->height, cover->width}) : cover;

  // Progressive files with absurd scan counts are a known way to make a
  // decoder spin; the scan limit refuses them.
  const int flags = TJFLAG_LIMITSCANS | (damage == Damage::Refuse ? TJFLAG_STOPONWARNING : 0);
  // The decoder picks its reduction from the size it is asked for.
  const tjscalingfactor scale = CoveringScale(width, height, stored_cover);
  const int scaled_width = TJSCALED(width, scale), scaled_height = TJSCALED(height, scale);
  Bitmap bitmap(scaled_width, scaled_height, PixelFormat::Bits24);
  int status;
  if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
    std::vector<uint8_t> cmyk(static_cast<std::size_t>(scaled_width) * scaled_height * 4);
    status = tjDecompress2(decoder.get(), data, static_cast<unsigned long>(size), cmyk.data(), scaled_width,
                           scaled_width * 4, scaled_height, TJPF_CMYK, flags);
    if (status == 0) CmykToBgr(cmyk, bitmap);
  } else {
    // The bitmap's memory is bottom-up with padded rows, which the decoder
    // can fill directly.
    status = tjDecompress2(decoder.get(), data, static_cast<unsigned long>(size), bitmap.Bits().data(), scaled_width,
                           static_cast<int>(bitmap.Stride()), scaled_height, TJPF_BGR, flags | TJFLAG_BOTTOMUP);
  }
  const std::string why = status != 0 ? std::string("JPEG data is damaged: ") + tjGetErrorStr2(decoder.get()) : "";
  // A warning (data cut short, stray bytes) leaves the rest of the picture
  // decoded as the coder fills it.
  if (status != 0 && (damage == Damage::Refuse || tjGetErrorCode(decoder.get()) != TJERR_WARNING)) {
    return Failure(DecodeStatus::Corrupt, name, why);
  }
  DecodeResult result = decoding::Success(std::move(bitmap), width, height, orientation);
  if (status != 0) result.message = name + ": " + why;
  return result;
}

// Pixels pass through as they are stored, as video tools read them: a
// gamma chunk (written, for one, into frames taken from tagged video) would
// make libpng convert every pixel to the display's gamma. Its reader has no
// switch for that, so it reads a copy without the chunk.
std::vector<uint8_t> WithoutGammaChunk(const uint8_t* data, std::size_t size, const decoding::PngChunks& found) {
  std::vector<uint8_t> copy(data, data + found.gamma_offset);
  copy.insert(copy.end(), data + found.gamma_offset + found.gamma_bytes, data + size);
  return copy;
}

DecodeResult DecodePng(const uint8_t* data, std::size_t size, const std::string& name) {
  decoding::PngChunks found;
  if (std::optional<DecodeResult> refusal = decoding::CheckPngChunks(data, size, name, found))
    return std::move(*refusal);
  std::vector<uint8_t> without_gamma;
  if (found.gamma_bytes != 0) {
    without_gamma = WithoutGammaChunk(data, size, found);
    data = without_gamma.data();
    size = without_gamma.size();
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    return Failure(DecodeStatus::Corrupt, name, std::string("not a readable PNG: ") + image.message);
  }
  if (auto refusal = RefusalOverPixelLimit(name, image.width, image.height)) {
    png_image_free(&image);
    return std::move(*refusal);
  }
  // Palette, grey, 16-bit and interlaced files all come out as 8-bit BGR;
  // transparent pixels are composed over black, the colour of an empty
  // display. 16-bit samples are the 8-bit ones scaled up, as for every
  // other reader, not linear light, which libpng assumes by default.
  image.format = PNG_FORMAT_BGR;
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  Bitmap bitmap(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), PixelFormat::Bits24);
  const png_color black{0, 0, 0};
  // A negative row stride tells the reader the buffer is bottom-up.
  const png_int_32 row_stride = -static_cast<png_int_32>(bitmap.Stride());
  if (!png_image_finish_read(&image, &black, bitmap.Bits().data(), row_stride, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    return Failure(DecodeStatus::Corrupt, name, "PNG data is damaged: " + why);
  }
  const auto stored_width = static_cast<int32_t>(image.width), stored_height = static_cast<int32_t>(image.height);
  return decoding::Success(std::move(bitmap), stored_width, stored_height, ExifOrientation(found.exif));
}

// Decoding allocates the whole picture (and, for a file, its bytes): running
// out of memory there is a picture that cannot be read, not a crash.
template <typename Decode>
DecodeResult WithoutMemoryIsAFailure(const std::string& name, Decode&& decode) {
  try {
    return decode();
  } catch (const std::bad_alloc&) {
    return Failure(DecodeStatus::TooLarge, name, "not enough memory to decode the picture");
  }
}

DecodeResult DecodeBytes(const uint8_t* data, std::size_t size, const std::string& name, std::optional<CoverSize> cover,
                         Damage damage) {
  static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return DecodeJpeg(data, size, name, cover, damage);
  if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
    return DecodePng(data, size, name);
  }
  const std::span<const uint8_t> file(data, size);
  if (decoding::IsWebp(file)) return decoding::DecodeWebp(file, name);
  if (decoding::IsTiff(file)) return decoding::DecodeTiff(file, name);
  if (decoding::IsHeif(file)) return decoding::DecodeHeif(file, name);
  if (size == 0) return Failure(DecodeStatus::Corrupt, name, "file is empty");
  return Failure(DecodeStatus::UnsupportedFormat, name, "not a JPEG, PNG, WebP, HEIF, AVIF or TIFF picture");
}

DecodeResult ReadAndDecode(const std::string& path, std::optional<CoverSize> cover, Damage damage) {
  std::vector<uint8_t> bytes;
  if (std::optional<DecodeResult> failure = decoding::ReadFileBytes(path, bytes)) return std::move(*failure);
  return DecodeBytes(bytes.data(), bytes.size(), path, cover, damage);
}

}  // namespace

DecodeResult DecodeImageMemory(const uint8_t* data, std::size_t size, const std::string& name,
                               std::optional<CoverSize> cover) {
  return WithoutMemoryIsAFailure(name, [&] { return DecodeBytes(data, size, name, cover, Damage::Refuse); });
}

DecodeResult DecodeImageFile(const std::string& path, std::optional<CoverSize> cover, Damage damage) {
  return WithoutMemoryIsAFailure(path, [&] { return ReadAndDecode(path, cover, damage); });
}

std::optional<std::string> EncodePng(const Bitmap& bitmap, std::vector<uint8_t>& out) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return std::string("cannot write an empty picture");
  const int32_t width = bitmap.Width();
  const int bytes_per_pixel = bitmap.BytesPerPixel();
  // PNG wants top-down RGB; the bitmap is bottom-up BGR(A).
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * bitmap.Height() * 3);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* in = bitmap.Row(y);
    uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x, in += bytes_per_pixel, row += 3) {
      row[0] = in[2];
      row[1] = in[1];
      row[2] = in[0];
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = PNG_FORMAT_RGB;
  // Room for the largest PNG the picture can give, so that it is
  // compressed once, not once to learn the size and again to write it.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  out.resize(size);
  if (png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), width * 3, nullptr)) {
    out.resize(size);
    return std::nullopt;
  }
  std::string why = image.message;
  png_image_free(&image);
  return "PNG encoding failed: " + why;
}

std::optional<std::string> EncodePngFile(const Bitmap& bitmap, const std::string& path) {
  std::vector<uint8_t> png;
  if (auto error = EncodePng(bitmap, png)) return path + ": " + *error;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return path + ": " + std::strerror(errno);
  if (std::fwrite(png.data(), 1, png.size(), file.get()) != png.size() || std::fflush(file.get()) != 0) {
    return path + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace orvanta
