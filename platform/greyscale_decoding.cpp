// SPDX-License-Identifier: MIT
#include "platform/greyscale_decoding.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include <png.h>
#include <turbojpeg.h>

#include "platform/decoding.h"

namespace orvanta {
namespace {

// Turns the bytes of a PGM, PNG or JPEG picture into one 16-bit level per pixel, row by row from
// the top, or into a status and a message saying why not. The entry points for a file and for
// memory lead to Decode, which picks the decoder by the first bytes; the file's path serves as the
// name in messages. Each decoder checks the header and the pixel limit before it allocates pixel
// memory, then brings its levels to the common scale. Refusals are returned as pictures, and
// running out of memory is caught at the entry points and becomes a refusal too.
GreyscalePicture Refused(DecodeStatus status, std::string message) {
  GreyscalePicture picture;
  picture.status = status;
  picture.message = std::move(message);
  return picture;
}

// Carries over a refusal from the shared decoding helpers. Their message already begins with the
// name, so none is added here.
GreyscalePicture Refused(const DecodeResult& failure) { return Refused(failure.status, failure.message); }

// Levels scaled to 16 bits from a maxval.
uint16_t Scaled(uint32_t level, uint32_t maxval) {
  // Dividing by maxval + 1 makes 8-bit levels a plain shift: 128 of 255 gives 128 * 65536 / 256 =
  // 32768, and 255 gives 65280, not 65535. With a maxval of 65535 the level is unchanged. The
  // 64-bit arithmetic is needed because 65535 << 16 times larger inputs would not fit 32 bits.
  return static_cast<uint16_t>((uint64_t{level} << 16) / (uint64_t{maxval} + 1));
}

// PGM: "P5" (binary) or "P2" (plain), then width, height and maxval as
// decimal numbers separated by white space and comments, one white-space
// character, and the levels, two bytes big-endian each when maxval is over
// 255.
class PgmReader {
 public:
  // The data must hold at least the two bytes of the magic number, since reading starts at offset
  // 2 and Left subtracts that offset from the size.
  PgmReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Gives nothing when no digit follows the space and comments, or when the number does not fit 32
  // bits. It stops on the character after the last digit without consuming it, which EndHeader
  // relies on.
  std::optional<uint32_t> Number() {
    SkipSpaceAndComments();
    if (at_ >= size_ || !std::isdigit(data_[at_])) return std::nullopt;
    uint64_t value = 0;
    while (at_ < size_ && std::isdigit(data_[at_])) {
      value = value * 10 + (data_[at_++] - '0');
      // Checked after every digit, so the 64-bit value cannot overflow however many digits follow.
      if (value > 0xFFFFFFFF) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
  }
  // The one white-space character before binary levels.
  bool EndHeader() {
    // Exactly one character is skipped: a binary level may itself have the value of a space or a
    // newline, and skipping more would shift the whole picture.
    if (at_ >= size_ || !std::isspace(data_[at_])) return false;
    ++at_;
    return true;
  }
  std::size_t Left() const { return size_ - at_; }
  const uint8_t* Here() const { return data_ + at_; }

 private:
  void SkipSpaceAndComments() {
    while (at_ < size_) {
      if (std::isspace(data_[at_])) {
        ++at_;
      } else if (data_[at_] == '#') {
        while (at_ < size_ && data_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
  }

  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 2;  // past the magic number
};

GreyscalePicture DecodePgm(const uint8_t* data, std::size_t size, const std::string& name) {
  // Decode has already seen that the data has two bytes and that the second is '5' or '2'.
  const bool plain = data[1] == '2';
  PgmReader reader(data, size);
  // The three declarators are initialised from left to right, which is the order of the numbers in
  // the file.
  const std::optional<uint32_t> width = reader.Number(), height = reader.Number(), maxval = reader.Number();
  if (!width || !height || !maxval || *maxval == 0 || *maxval > 65535) {
    return Refused(DecodeStatus::Corrupt, name + ": not a readable PGM: its header is damaged");
  }
  if (*width == 0 || *height == 0) return Refused(DecodeStatus::Corrupt, name + ": the picture has no pixels");
  if (std::optional<DecodeResult> refusal = decoding::RefusalOverPixelLimit(name, *width, *height)) {
    return Refused(*refusal);
  }
  GreyscalePicture picture;
  picture.width = static_cast<int32_t>(*width), picture.height = static_cast<int32_t>(*height);
  // Follows maxval, not the levels found, and also decides below whether a binary level takes one
  // byte or two.
  picture.bits = *maxval > 255 ? 16 : 8;
  const std::size_t count = static_cast<std::size_t>(*width) * *height;
  picture.values.resize(count);
  if (plain) {
    for (std::size_t i = 0; i < count; ++i) {
      // Plain levels are read like header numbers, so comments between them are skipped too.
      const std::optional<uint32_t> level = reader.Number();
      if (!level || *level > *maxval)
        return Refused(DecodeStatus::Corrupt, name + ": PGM data is damaged or cut short");
      picture.values[i] = Scaled(*level, *maxval);
    }
    return picture;
  }
  const std::size_t bytes = picture.bits == 16 ? 2 : 1;
  // The size is checked once for all levels, so the loop below reads without further checks. For
  // 10 x 10 pixels with maxval 1023, 200 bytes must be left; bytes beyond those are ignored.
  if (!reader.EndHeader() || reader.Left() < count * bytes) {
    return Refused(DecodeStatus::Corrupt, name + ": PGM data is cut short");
  }
  const uint8_t* in = reader.Here();
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t level = bytes == 2 ? (uint32_t{in[2 * i]} << 8 | in[2 * i + 1]) : in[i];
    // With a maxval of 100, a byte can still hold 200, which would scale past the 16-bit range.
    if (level > *maxval) return Refused(DecodeStatus::Corrupt, name + ": PGM data is damaged: a level over maxval");
    picture.values[i] = Scaled(level, *maxval);
  }
  return picture;
}

// The first pixel that is not grey, in the refusal's words.
GreyscalePicture NotGrey(const std::string& name, int32_t x, int32_t y, uint32_t red, uint32_t green, uint32_t blue) {
  return Refused(DecodeStatus::UnsupportedFormat, name + ": not a greyscale picture: pixel " + std::to_string(x) +
                                                      ", " + std::to_string(y) + " is red " + std::to_string(red) +
                                                      ", green " + std::to_string(green) + ", blue " +
                                                      std::to_string(blue));
}

// PNG of any depth through libpng's full interface, which hands the
// samples over as stored: its simplified one turns 16-bit output into
// linear light. Palettes and depths below 8 come out as 8 bits, alpha is
// dropped.
GreyscalePicture DecodePng(const uint8_t* data, std::size_t size, const std::string& name) {
  decoding::PngChunks found;
  // Runs before libpng sees the data, because libpng would allocate a chunk's declared length
  // first. The walk starts after the signature, which Decode has already matched.
  if (std::optional<DecodeResult> refusal = decoding::CheckPngChunks(data, size, name, found)) return Refused(*refusal);
  struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Frees the libpng structures on each way out, including an exception from a resize; info is
    // still null when creating it failed.
    ~Reader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
  } reader;
  struct Source {
    const uint8_t* data;
    std::size_t size, at;
  } source{data, size, 0};
  // The null handlers leave libpng's own error handling in place, which ends in the long jump
  // caught below.
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (reader.png == nullptr) return Refused(DecodeStatus::TooLarge, name + ": not enough memory to decode the picture");
  reader.info = png_create_info_struct(reader.png);
  if (reader.info == nullptr)
    return Refused(DecodeStatus::TooLarge, name + ": not enough memory to decode the picture");
  png_set_read_fn(reader.png, &source, [](png_structp png, png_bytep out, png_size_t length) {
    auto* from = static_cast<Source*>(png_get_io_ptr(png));
    // at never passes size, so the subtraction cannot wrap, whereas at + length could.
    if (from->size - from->at < length) png_error(png, "the file is cut short");
    std::memcpy(out, from->data + from->at, length);
    from->at += length;
  });
  GreyscalePicture picture;
  std::vector<uint8_t> samples;
  std::vector<png_bytep> rows;
  // libpng reports errors by a long jump back here, so everything it may
  // jump over is made before: the jump leaves it as it is, and it is freed
  // on the way out.
  if (setjmp(png_jmpbuf(reader.png)) != 0) return Refused(DecodeStatus::Corrupt, name + ": PNG data is damaged");
  png_read_info(reader.png, reader.info);
  const png_uint_32 width = png_get_image_width(reader.png, reader.info);
  const png_uint_32 height = png_get_image_height(reader.png, reader.info);
  if (std::optional<DecodeResult> refusal = decoding::RefusalOverPixelLimit(name, width, height)) {
    return Refused(*refusal);
  }
  // Taken before the transformations are set up; the expansion below leaves 16-bit samples at 16
  // bits and brings smaller ones to 8.
  const bool sixteen = png_get_bit_depth(reader.png, reader.info) == 16;
  // Expansion turns palette entries into RGB and a transparency chunk into an alpha channel, which
  // the next call drops. One channel or three remain.
  png_set_expand(reader.png);
  png_set_strip_alpha(reader.png);
  if (sixteen) png_set_swap(reader.png);  // the samples in the machine's order
  // From here on the info describes the rows as they come out. A 4-bit palette picture 10 pixels
  // wide is stored in 5 bytes a row but comes out in 30, so buffers sized before this call would
  // be too small.
  png_read_update_info(reader.png, reader.info);
  const std::size_t channels = png_get_channels(reader.png, reader.info);
  const std::size_t row_bytes = png_get_rowbytes(reader.png, reader.info);
  samples.resize(row_bytes * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = samples.data() + y * row_bytes;
  png_read_image(reader.png, rows.data());
  picture.width = static_cast<int32_t>(width), picture.height = static_cast<int32_t>(height);
  picture.bits = sixteen ? 16 : 8;
  picture.values.resize(static_cast<std::size_t>(width) * height);
  for (png_uint_32 y = 0; y < height; ++y) {
    for (png_uint_32 x = 0; x < width; ++x) {
      uint32_t level[3];
      for (std::size_t c = 0; c < channels; ++c) {
        // In a 16-bit RGB picture 10 pixels wide, a row has 60 bytes, and green of pixel 2 in row
        // 1 is at 60 + (2 * 3 + 1) * 2 = 74.
        const std::size_t at = y * row_bytes + (x * channels + c) * (sixteen ? 2 : 1);
        uint16_t sample;
        if (sixteen) {
          // The buffer is made of bytes, so the sample is copied out rather than read through a
          // uint16_t pointer.
          std::memcpy(&sample, samples.data() + at, sizeof sample);
        } else {
          sample = samples[at];
        }
        level[c] = sample;
      }
      // PNG is lossless, so the channels must match exactly, without the tolerance DecodeJpeg
      // allows.
      if (channels == 3 && (level[0] != level[1] || level[1] != level[2])) {
        return NotGrey(name, static_cast<int32_t>(x), static_cast<int32_t>(y), level[0], level[1], level[2]);
      }
      // A 16-bit sample already has the common scale; an 8-bit 200 becomes 51200.
      picture.values[static_cast<std::size_t>(y) * width + x] =
          sixteen ? static_cast<uint16_t>(level[0]) : Scaled(level[0], 255);
    }
  }
  return picture;
}

// JPEG: grey ones as they are, colour ones when every pixel is grey to
// within the coder's rounding of its chroma.
GreyscalePicture DecodeJpeg(const uint8_t* data, std::size_t size, const std::string& name) {
  constexpr int kRounding = 8;  // how far a grey pixel's channels may part in a colour JPEG
  std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), &tjDestroy);
  if (!decoder) return Refused(DecodeStatus::TooLarge, name + ": not enough memory to decode the picture");
  int width = 0, height = 0, subsampling = 0, colours = 0;
  if (tjDecompressHeader3(decoder.get(), data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                          &colours) != 0) {
    return Refused(DecodeStatus::Corrupt, name + ": not a readable JPEG: " + tjGetErrorStr2(decoder.get()));
  }
  if (std::optional<DecodeResult> refusal = decoding::RefusalOverPixelLimit(name, width, height)) {
    return Refused(*refusal);
  }
  const bool grey = colours == TJCS_GRAY;
  const int channels = grey ? 1 : 3;
  // The cast comes first so that the product is computed in std::size_t, not in int.
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
  // A pitch of 0 means rows without padding, which the indexing by i * channels below depends on.
  if (tjDecompress2(decoder.get(), data, static_cast<unsigned long>(size), pixels.data(), width, 0, height,
                    grey ? TJPF_GRAY : TJPF_RGB, 0) != 0) {
    return Refused(DecodeStatus::Corrupt, name + ": JPEG data is damaged: " + tjGetErrorStr2(decoder.get()));
  }
  GreyscalePicture picture;
  picture.width = width, picture.height = height;
  picture.values.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < picture.values.size(); ++i) {
    const uint8_t* pixel = pixels.data() + i * channels;
    if (!grey) {
      const auto [low, high] = std::minmax({pixel[0], pixel[1], pixel[2]});
      // Channels 100, 104 and 108 part by 8 and pass; 100, 100 and 109 part by 9, and the whole
      // picture is refused.
      if (high - low > kRounding) {
        return NotGrey(name, static_cast<int32_t>(i % width), static_cast<int32_t>(i / width), pixel[0], pixel[1],
                       pixel[2]);
      }
    }
    // Adding 1 rounds the mean to the nearest integer: a sum of 311 gives 104 and a sum of 310
    // gives 103.
    const uint32_t level = grey ? pixel[0] : (pixel[0] + pixel[1] + pixel[2] + 1) / 3;
    picture.values[i] = Scaled(level, 255);
  }
  return picture;
}

GreyscalePicture Decode(const uint8_t* data, std::size_t size, const std::string& name) {
  static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  GreyscalePicture picture;
  // Each branch tests the size before it reads a byte, so empty input falls through to the last
  // one without touching data.
  if (size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '2')) {
    picture = DecodePgm(data, size, name);
  } else if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
    picture = DecodePng(data, size, name);
  } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    picture = DecodeJpeg(data, size, name);
  } else {
    return Refused(DecodeStatus::UnsupportedFormat,
                   name + (size == 0 ? ": file is empty" : ": not a PGM, PNG or JPEG picture"));
  }
  // Only a decoded picture is checked, so a decoder's own refusal passes through with its status
  // and message.
  if (picture.status == DecodeStatus::Ok && (picture.width == 0 || picture.height == 0)) {
    return Refused(DecodeStatus::Corrupt, name + ": the picture has no pixels");
  }
  return picture;
}

}  // namespace

GreyscalePicture DecodeGreyscaleMemory(const uint8_t* data, std::size_t size, const std::string& name) {
  try {
    return Decode(data, size, name);
  } catch (const std::bad_alloc&) {
    return Refused(DecodeStatus::TooLarge, name + ": not enough memory to decode the picture");
  }
}

GreyscalePicture DecodeGreyscaleFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    // Reading has its own handler because the buffer for the file is allocated before
    // DecodeGreyscaleMemory and its handler come into play.
    if (std::optional<DecodeResult> failure = decoding::ReadFileBytes(path, bytes)) return Refused(*failure);
  } catch (const std::bad_alloc&) {
    return Refused(DecodeStatus::TooLarge, path + ": not enough memory to read the file");
  }
  return DecodeGreyscaleMemory(bytes.data(), bytes.size(), path);
}

}  // namespace orvanta
